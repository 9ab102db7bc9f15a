/*
 * Runs the paper format editor as a wizard dialog with a preview next to its pages. run takes the
 * format to edit, copies it into a separate preview format and builds the page list: the sheet
 * page, then for each sheet an items page followed by one measures page per item, and last the
 * finishing page. The sheet page changes the preview format and calls updatePreview to redraw it,
 * while beforePageShown resets that format from the edited one. Items and measures pages are
 * created when first needed and reused by later calls of rebuildPages.
 */
#include "ced/formateditor/CFormatEditorWizard.h"

#include <algorithm>
#include <array>

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ced/format/CFormatsManager.h"
#include "ced/formateditor/CFormatEditorFinishedPanel.h"
#include "ced/formateditor/CFormatEditorItemsPanel.h"
#include "ced/formateditor/CFormatEditorMeasuresPanel.h"
#include "ced/formateditor/CFormatEditorSheetPanel.h"
#include "ced/format/ItemTypes.h"
#include "ced/skin/CSkinManager.h"
#include "ced/skin/SkinNames.h"
#include "ced/text/Formatting.h"
#include "ced/text/Texts.h"
#include "graphics/geometry/CMatrix.h"
#include "graphics/components/view/CView.h"
#include "graphics/model/CGraphicContainer.h"
#include "graphics/skin/CSkinManager.h"
#include "veko/errors/CException.h"

namespace ced {

// A null manager selects the shared one. The controls are built in the body, once targetType is
// set, because the sheet page takes it.
CFormatEditorWizard::CFormatEditorWizard(IWizard* helpProvider, int targetType, CFormatsManager* manager)
    : CWizardDialog(helpProvider, nullptr, wxID_ANY,
                    translateText("ced.CFormatEditorWizard.Title", "Paper Format Editor"), wxDefaultPosition,
                    scaleSizeToDpi(wxSize(650, 350)), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "wizard dialogBox"),
      targetType(targetType), manager(manager ? manager : CFormatsManager::getInstance()),
      preview(CDocumentFormat::create()) {
  createControls();
}

CFormatEditorWizard::~CFormatEditorWizard() = default;

// The base class sets up the dialog before pages are parented to it. The page ids matter later:
// updatePreview uses them to decide whether to draw items.
void CFormatEditorWizard::createControls() {
  CWizardDialog::createControls();
  sheetPage = new CFormatEditorSheetPanel(targetType);
  sheetPage->createControls(this);
  sheetPage->Hide();
  sheetPage->SetId(FormatEditorSheetPageId);
  finishedPage = new CFormatEditorFinishedPanel();
  finishedPage->createControls(this);
  finishedPage->Hide();
  finishedPage->SetId(FormatEditorFinishedPageId);
}

// The three gradient lookups finish before the gradient is applied, so it changes as a whole or
// not at all. Ruler colours are applied one by one: if the text colour is missing, the background
// already set stays.
void CFormatEditorWizard::setupPreviewView(graphics::components::CView* view) {
  view->setOverlayTextPlacement(1);
  veko::P<CSkinManager> skin = CSkinManager::getInstance();
  try {
    view->setBackgroundGradient(graphics::CGradient(skin->getColour(GradientViewStart),
                                                    skin->getColour(GradientViewEnd),
                                                    skin->getGradientStyle(GradientStyleView)));
    veko::P<graphics::components::CRulerParam> rulers = view->getRulerParam();
    rulers->setBackgroundColour(skin->getColour(RulerBackgroundView));
    rulers->setTextColour(skin->getColour(RulerTextColorView));
    rulers->setHighlightColour(skin->getColour(RulerMarkingView));
  } catch (const veko::CException&) {
    // A skin without these colours keeps the view's own look.
  }
}

// Proportion 0 keeps the view's size along the row, while wxEXPAND lets it grow across it.
void CFormatEditorWizard::addSideControls(wxBoxSizer* row) {
  const wxSize size = scaleSizeToDpi(wxSize(170, 270));
  previewView = new graphics::components::CView(this, wxID_ANY, wxDefaultPosition, size,
                                                graphics::CSkinManager::getInstance()->getSkinProvider().get(), 0);
  previewView->SetName("PreviewView");
  previewView->SetMinSize(size);
  setupPreviewView(previewView);
  row->Add(previewView, 0, wxEXPAND | wxALL, 5);
}

// Preview changes that were not stored in the edited format are dropped here, so the next page
// starts from stored values. Before run there is no edited format to copy.
void CFormatEditorWizard::beforePageShown(int) {
  if (edited) preview->copyFrom(*edited);
}

// Returns false for a null format without showing the dialog. The edited format must be set before
// rebuildPages, which reads its sheets and items.
bool CFormatEditorWizard::run(bool isNew, CDocumentFormat* format) {
  if (!format) return false;
  edited = format;
  preview->copyFrom(*edited);
  sheetPage->setIsNew(isNew);
  rebuildPages();
  Centre(wxBOTH);
  return runModal();
}

// With two items on the first sheet and one on the second, the order is sheet page, items 1,
// measures, measures, items 2, measures, finish. If items are removed later, surplus measures
// pages stay in the vector for reuse but are not added to the list.
void CFormatEditorWizard::rebuildPages() {
  clearPages();
  addPage(sheetPage);
  // Counts items per kind across both sheets: two items of one kind on the first sheet and one on
  // the second get ordinals 0, 1 and 2.
  std::array<int, ItemTypeCount> ordinals{};
  size_t measures = 0;
  for (int s = 0; s < edited->getSheetCount(); ++s) {
    if (static_cast<size_t>(s) >= itemsPages.size()) {
      auto* page = new CFormatEditorItemsPanel(targetType);
      page->createControls(this);
      page->Hide();
      page->SetId(FormatEditorItemsPageId);
      page->setSheetIndex(s);
      // Done once, at creation: the label itself is the format string, and its placeholder is gone
      // after the first use. The page at index s keeps serving sheet s.
      if (auto* header = dynamic_cast<wxStaticText*>(page->FindWindow("HeaderLabel")))
        header->SetLabel(wxString::Format(header->GetLabel(), s + 1));
      itemsPages.push_back(page);
    }
    addPage(itemsPages[static_cast<size_t>(s)]);
    const veko::P<CSheetFormat>& sheet = edited->getSheet(s);
    for (int r = 0; r < sheet->getItemCount(); ++r) {
      const veko::P<CSheetItemFormat>& item = sheet->getItem(r);
      const int kind = item->getItemType();
      if (measures >= measuresPages.size()) {
        auto* page = new CFormatEditorMeasuresPanel();
        page->createControls(this);
        page->Hide();
        page->SetId(FormatEditorMeasuresPageId);
        measuresPages.push_back(page);
      }
      CFormatEditorMeasuresPanel* page = measuresPages[measures];
      // Clamping keeps an unknown kind inside the array, where it shares the count of the nearest
      // end slot; configure still receives the kind unchanged.
      const size_t slot = static_cast<size_t>(std::clamp(kind, 0, ItemTypeCount - 1));
      // Needed on each rebuild, since a reused page may now stand for another item.
      page->configure(s, r, ordinals[slot], kind, item.get());
      page->Hide();
      addPage(page);
      ++ordinals[slot];
      ++measures;
    }
  }
  addPage(finishedPage);
}

// A null view means the wizard's own preview. Both indices negative draw the whole format; a valid
// sheet index draws that sheet. Other combinations leave the picture empty.
void CFormatEditorWizard::updatePreview(int sheetIndex, int itemIndex, bool showTitle,
                                        graphics::components::CView* view, graphics::CGraphicContainer* marks,
                                        bool blink) {
  if (!view) view = previewView;
  veko::P<graphics::CGraphicDocument> picture = graphics::CGraphicDocument::create();
  veko::P<graphics::CGraphicDocument> overlay = graphics::CGraphicDocument::create();
  picture->beginUpdate();
  overlay->beginUpdate();
  if (marks) overlay->addElementsOf(marks);
  CWizardPage* current = getCurrentPage();
  const int currentId = current ? current->GetId() : wxID_ANY;
  if (preview->getSheetCount() > 0) {
    if (sheetIndex < 0 && itemIndex < 0) {
      preview->createPreview(picture.get());
    } else if (sheetIndex >= 0 && sheetIndex < preview->getSheetCount()) {
      const veko::P<CSheetFormat>& sheet = preview->getSheet(sheetIndex);
      sheet->applyToDocument(picture.get());
      // Taken before items are added, so the box measures the sheet alone.
      picture->setContentBox(picture->getBoundingBox());
      // The sheet and items pages show the bare sheet. Elsewhere items are drawn up to and
      // including itemIndex: index 1 draws items 0 and 1 and frames item 1 in red dots. With -1
      // nothing matches, so all are drawn without a frame.
      if (currentId != FormatEditorSheetPageId && currentId != FormatEditorItemsPageId) {
        for (int i = 0; i < sheet->getItemCount(); ++i) {
          const veko::P<CSheetItemFormat>& item = sheet->getItem(i);
          veko::P<graphics::CGraphicDocument> itemDocument = graphics::CGraphicDocument::create();
          itemDocument->beginUpdate();
          item->createSymbol(itemDocument.get(), 0);
          if (i == itemIndex) {
            veko::P<graphics::CGraphicDocument> bounds = graphics::CGraphicDocument::create();
            item->createBoundsFrame(bounds.get());
            bounds->setPenAll(wxPen(*wxRED, 1, wxPENSTYLE_DOT));
            itemDocument->addElementsOf(bounds.get());
          }
          // The frame is merged before this move, so it travels with its symbol to the item's
          // place on the sheet.
          itemDocument->transformAll(graphics::CMatrix::translation(item->getLeftDistance(), item->getTopDistance()));
          itemDocument->endUpdate();
          picture->addElementsOf(itemDocument.get());
          if (i == itemIndex) break;
        }
      }
    }
  }
  picture->endUpdate();
  overlay->endUpdate();

  // Old layers go first, so marks from an earlier call do not linger when this one has none.
  view->clearLayers();
  view->setDocument(picture.get());
  view->setBlinking(blink && !picture->isEmpty() && !overlay->isEmpty());
  try {
    view->setOverlayTextColour(CSkinManager::getInstance()->getColour(RulerTextColorView));
  } catch (const veko::CException&) {
    // The view's own text colour stays.
  }
  wxString text;
  if (picture->isEmpty()) {
    if (showTitle) text = translateText("ced.CFormatEditorWizard.NoPreviewAvailable", "<No preview available>");
  } else {
    if (!overlay->isEmpty()) {
      view->addElementLayer(1, overlay.get(), nullptr, blink);
      view->setBlinking(blink);
    }
    // Sheet index 0 reads "Preview for sheet #1" by default. Without showTitle the text stays
    // empty, which replaces an earlier title.
    if (showTitle) {
      text = sheetIndex >= 0
                 ? wxString::Format(translateText("ced.CFormatEditorWizard.SheetNo", "Preview for sheet #%d"),
                                    sheetIndex + 1)
                 : translateText("ced.CFormatEditorWizard.PreviewFormat", "Preview for format");
    }
  }
  view->setOverlayText(text);
  view->Refresh();
}

} // namespace ced
