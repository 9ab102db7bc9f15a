/*
 * Shows the sheets of a printout side by side, each with a print button above it, and sends the
 * chosen sheet to a printer or to LightScribe. canEnter generates the printout, enter takes over
 * the project and its cut mark choice, and addToolBarTools then draws the preview. Buttons, menu
 * entries and preview commands lead by sheet index to printSheet or adjustPrinter. Sheets, pages
 * and printButtons share that index. Moving a design to another place or toggling the cut marks
 * changes the state first and then rebuilds the whole preview from the printout.
 */
#include "ced/printpage/CPrintPanel.h"

#include <cmath>
#include <map>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cmndata.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "ced/app/CApp.h"
#include "ced/app/SaveFailure.h"
#include "ced/format/ItemTypes.h"
#include "ced/print/CGraphicButtonSwap.h"
#include "ced/printpage/CPrintoutCorrectionDialog.h"
#include "ced/printpage/CProjectPrintSource.h"
#include "ced/skin/CSkinManager.h"
#include "ced/text/Texts.h"
#include "ced/text/Words.h"
#include "ced/wizard/core/CWizard.h"
#include "graphics/geometry/CMatrix.h"
#include "graphics/components/controls/CGraphicHotspot.h"
#include "graphics/components/preview/CPrintPreview.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/CGraphicDocumentMask.h"
#include "ced/skin/SkinNames.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "wxutil/Bitmaps.h"

namespace ced {

using graphics::CMatrix;
using graphics::CPointD;
using graphics::CRectD;
using graphics::components::CGraphicControl;
using graphics::components::CGraphicControls;

namespace {

// Both are lengths in the preview document: the space between neighbouring sheets, and how far an
// arrow's tip stops short of the centre of the place it points to.
constexpr double SheetGapMm = 10;
constexpr double ArrowGapMm = 10;

// Works on its own copy and replaces every occurrence of the tag. A text without the tag comes
// back unchanged, so a translation may leave it out.
wxString filledIn(wxString text, const wxString& tag, const wxString& value) {
  text.Replace(tag, value);
  return text;
}

// Controls live beside a page's document, not in it, so the page's transformAll does not reach
// them and they need the same matrix applied here.
void moveControls(CGraphicControls& controls, const CMatrix& matrix) {
  for (int i = 0; i < controls.getControlCount(); ++i) controls.getElement(i)->transform(matrix);
}

// The skin's icon of the sheet's first place; none when the skin lacks it.
const wxBitmap* sheetIcon(const CPrintoutSheet& sheet) {
  // The first place stands for the whole sheet, so a sheet without places has to be caught before
  // getItem(0).
  if (sheet.getItemCount() == 0) return nullptr;
  try {
    return CSkinManager::getInstance()->getItemTypeIcon(sheet.getItem(0)->getItemType());
  } catch (const veko::CException&) {
    return nullptr;
  }
}

// For these media the preview draws a plain area instead of the sheet format's own drawing, and
// leaves out the cut marks.
bool isDirectMedia(int media) { return media == MediaDisc || media == MediaLightscribe; }

// A sheet without a document format counts as paper and so takes the ordinary print path.
int sheetMedia(const CPrintoutSheet& sheet) {
  return sheet.getDocumentFormat() ? sheet.getDocumentFormat()->getMediaType() : MediaPaper;
}

} // namespace

// The window is created first because the child controls need an existing parent. wx deletes the
// children together with their parent, so the plain pointers kept here own nothing.
CPrintPanel::CPrintPanel(wxWindow* parent) {
  Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ced.PrintPanel");
  auto* top = new wxBoxSizer(wxVERTICAL);
  hintLabel = new wxStaticText(this, wxID_ANY,
                               translateText("ced.CPrintPanel.Hint",
                                             "Click on a sheet's button to print it. Move designs with the arrows."),
                               wxDefaultPosition, wxDefaultSize, 0, "HintLabel");
  hintLabel->SetMinSize(wxSize(-1, wxutil::scaleByDpi(30)));
  top->Add(hintLabel, 0, wxALL | wxEXPAND, 4);

  auto* previewPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                   "PrintPreviewPanel");
  preview = new graphics::components::CPrintPreview(previewPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize);
  // The controls' clicks come through the editor's control-activation hub.
  preview->getControlActivatedHub()->subscribe([this](graphics::components::CEditorNotifyEvent& event) {
    auto* control = veko::castTo<CGraphicControl>(event.getObject());
    if (!control) return;
    // After the mouse event: the command rebuilds what the view is handling.
    veko::P<CGraphicControl> keep(control);
    // The captured reference keeps the control alive until the deferred call runs, even if a
    // rebuild has taken it out of the preview in the meantime.
    preview->CallAfter([this, keep] { onPreviewCommand(keep.get()); });
  });
  // The print buttons are real windows lying over the preview, so they do not follow its content
  // by themselves and must be placed again whenever the view changes.
  preview->getViewChangedHub()->subscribe(this, &CPrintPanel::onViewChanged);
  auto* previewSizer = new wxBoxSizer(wxVERTICAL);
  previewSizer->Add(preview, 1, wxEXPAND);
  previewPanel->SetSizer(previewSizer);
  top->Add(previewPanel, 1, wxEXPAND);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  cutmarksBox = new wxCheckBox(this, wxID_ANY, translateText("ced.CPrintPanel.Cutmarks", "Print cut marks"),
                               wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "CutmarksCheckbox");
  bottom->Add(cutmarksBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  bottom->AddStretchSpacer();
  adjustButton = new wxButton(this, wxID_ANY, translateText("ced.CPrintPanel.PrinterAdjustment", "Printer adjustment"),
                              wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "PrinterAdjustmentButton");
  bottom->Add(adjustButton, 0, wxALL, 4);
  top->Add(bottom, 0, wxEXPAND);
  SetSizer(top);

  preview->setMargin(1, wxutil::scaleByDpi(35));
  veko::P<CSkinManager> skin = CSkinManager::getInstance();
  try {
    preview->setBackgroundGradient(graphics::CGradient(skin->getColour(GradientPrintPreviewEnd),
                                                       skin->getColour(GradientPrintPreviewStart),
                                                       skin->getGradientStyle(GradientStylePrintPreview)));
  } catch (const veko::CException&) {
    // A skin without these colours keeps the preview's own background.
  }
  skin->applySkin(this);

  // The print buttons are made later, in addPage, as children of the preview. Their command events
  // travel up through the parents to this panel, so one binding by id serves all of them.
  Bind(wxEVT_BUTTON, &CPrintPanel::onPrintButton, this, PrintButtonId);
  Bind(wxEVT_MENU, &CPrintPanel::onPrintButton, this, PrintButtonId);
  // Each sheet has its own id within the range; the handlers subtract the first id to get the
  // sheet index back.
  Bind(wxEVT_MENU, &CPrintPanel::onPrintMenu, this, PrintSheetFirstId, PrintSheetLastId);
  Bind(wxEVT_MENU, &CPrintPanel::onAdjustMenu, this, AdjustSheetFirstId, AdjustSheetLastId);
  adjustButton->Bind(wxEVT_BUTTON, &CPrintPanel::onAdjustButton, this);
  cutmarksBox->Bind(wxEVT_CHECKBOX, &CPrintPanel::onCutmarksChanged, this);
  Bind(wxEVT_CHECKBOX, &CPrintPanel::onCutmarksChanged, this, CutmarksBoxId);
}

// The preview outlives the page's members while wx destroys the children.
CPrintPanel::~CPrintPanel() { preview->getViewChangedHub()->unsubscribe(this); }

graphics::components::CPrintPreview* CPrintPanel::getPreview() const { return preview; }

wxWindow* CPrintPanel::getHintLabel() { return hintLabel; }

// A printSession that is already set takes precedence; otherwise the page makes its own session at
// first use and keeps it. The target file is passed on at every call, so a print file changed in
// the application between two prints takes effect.
IPrintSession& CPrintPanel::session() {
  if (printSession) return *printSession;
  if (!ownSession) ownSession = std::make_unique<CWxPrintSession>(CPrintoutCorrectionDialog::makeRunner());
  ownSession->setTargetFile(CApp::getInstance()->getPrintFile());
  return *ownSession;
}

// The shared manager is fetched only when none is set yet, and is then kept for later calls.
CPrinterManager& CPrintPanel::printerManager() {
  if (!printers) printers = CPrinterManager::getInstance();
  return *printers;
}

bool CPrintPanel::canEnter(CProject* wizardProject, int32_t, int32_t) {
  // Without a project there is nothing to lay out: the page says so.
  if (!wizardProject) {
    struct CNoProject : IPrintProject {
      std::vector<PrintSource> getPrintSources() override { return {}; }
      bool isPrintCutMarks() override { return false; }
      void setPrintCutMarks(bool) override {}
      void setPrintColoured(bool) override {}
      void setModified(bool) override {}
    } none;
    return canEnter(none);
  }
  // A local adapter is enough here, because the call below stores the generated printout but no
  // pointer to its source.
  CProjectPrintSource source(wizardProject);
  return canEnter(source);
}

// Unlike in canEnter, the adapter has to be a member: the overload called below stores its address
// in project, which onCutmarksChanged uses long after this call has returned.
void CPrintPanel::enter(CProject* wizardProject) {
  if (!wizardProject) return;
  enteredProject = std::make_unique<CProjectPrintSource>(wizardProject);
  enter(*enteredProject);
}

// The settings are written through a fresh adapter for the project passed in. Then project is
// cleared before the entered adapter is destroyed, so that it never points to a deleted object; a
// source entered through the other overload is left in place.
void CPrintPanel::leave(CProject* wizardProject) {
  if (!wizardProject) return;
  CProjectPrintSource source(wizardProject);
  leave(source);
  // The page holds no project while another page is shown.
  if (project == enteredProject.get()) project = nullptr;
  enteredProject.reset();
}

// Each attempt replaces the printout, even one that is refused for having no sheets. The preview,
// the menus and printing all read this printout, so this has to run before they can show a sheet.
bool CPrintPanel::canEnter(IPrintProject& source) {
  printout = CPrintoutGenerator::create()->generate(source.getPrintSources());
  if (printout->getSheetCount() == 0)
    return refuse(
        translateText("ced.CPrintPanel.NothingToPrint", "There is nothing to print. Please create a design first."));
  return true;
}

// The cut mark choice is only remembered here; addToolBarTools puts it into the checkbox. Layout
// is needed after Show because a hidden button gives up its room in the sizer.
void CPrintPanel::enter(IPrintProject& source) {
  project = &source;
  adjustButton->Show(hasOption(PrinterAdjustmentOption));
  Layout();
  cutmarksChoice = source.isPrintCutMarks();
}

// The checkbox holds the current choice, while cutmarksChoice still has the value from entering
// the page.
void CPrintPanel::leave(IPrintProject& source) {
  source.setPrintCutMarks(cutmarksBox->GetValue());
  source.setPrintColoured(true);
}

// While updating is set, onCutmarksChanged returns at once, so taking over the project's choice
// can neither mark the project as modified nor rebuild the preview twice. The checkbox must be set
// before the rebuild, which reads it to decide on the cut marks.
void CPrintPanel::addToolBarTools(wxToolBar*) {
  updating = true;
  cutmarksBox->SetValue(cutmarksChoice);
  updating = false;
  rebuildPreview();
}

void CPrintPanel::addMenus(wxMenuBar* menuBar) {
  auto* printMenu = new wxMenu;
  // Made only if it will also be appended below: the menu bar takes ownership of the menus it
  // gets, and one left out would have no owner.
  wxMenu* adjustMenu = printout && hasOption(PrinterAdjustmentOption) ? new wxMenu : nullptr;
  if (printout) {
    // The loop also ends when the id range is used up; further sheets get no menu entry but still
    // have their button. Sheet 2 gets PrintSheetFirstId + 2, from which onPrintMenu works out 2
    // again.
    for (int i = 0; i < printout->getSheetCount() && PrintSheetFirstId + i <= PrintSheetLastId; ++i) {
      const CPrintoutSheet& sheet = *printout->getSheet(i);
      const wxString items = sheet.getDescription();
      const wxBitmap* icon = sheetIcon(sheet);
      auto* entry = new wxMenuItem(printMenu, PrintSheetFirstId + i,
                                   filledIn(translateText("ced.CPrintPanel.PrintMenu", "Print %ITEMS%"), "%ITEMS%", items));
      if (icon && icon->IsOk()) entry->SetBitmap(*icon);
      printMenu->Append(entry);
      if (adjustMenu) appendAdjustEntry(adjustMenu, i);
    }
  }
  menuBar->Append(printMenu, translateText("ced.CStandAloneWizard.Print", "&Print"));
  if (adjustMenu) menuBar->Append(adjustMenu, translateText("ced.CStandAloneWizard.Calibrate", "&Printer adjustment"));
}

// Serves both the menu bar and the adjust button's popup. It needs a printout and a valid index,
// which both callers ensure with their loops; the menu owns the appended entry.
void CPrintPanel::appendAdjustEntry(wxMenu* menu, int sheetIndex) {
  const CPrintoutSheet& sheet = *printout->getSheet(sheetIndex);
  auto* adjust = new wxMenuItem(
      menu, AdjustSheetFirstId + sheetIndex,
      filledIn(translateText("ced.CPrintPanel.CalibrateMenu", "Adjust %ITEMS%"), "%ITEMS%", sheet.getDescription()));
  const wxBitmap* icon = sheetIcon(sheet);
  if (icon && icon->IsOk()) adjust->SetBitmap(*icon);
  menu->Append(adjust);
}

void CPrintPanel::onAdjustButton(wxCommandEvent&) {
  // The menu can live on the stack because PopupMenu returns only after it has closed.
  wxMenu menu;
  if (printout && hasOption(PrinterAdjustmentOption))
    for (int i = 0; i < printout->getSheetCount() && AdjustSheetFirstId + i <= AdjustSheetLastId; ++i)
      appendAdjustEntry(&menu, i);
  // The button's rectangle is in its parent's coordinates, so the parent opens the menu. A button
  // at (400, 300) that is 30 high gets its menu at (400, 330), directly below it.
  const wxRect at = adjustButton->GetRect();
  adjustButton->GetParent()->PopupMenu(&menu, at.x, at.y + at.height);
}

// All print buttons share one id, so the sheet is found by the button's position in printButtons.
// An event from another object prints nothing.
void CPrintPanel::onPrintButton(wxCommandEvent& event) {
  for (size_t i = 0; i < printButtons.size(); ++i)
    if (printButtons[i] == event.GetEventObject()) {
      printSheet(static_cast<int>(i));
      return;
    }
}

void CPrintPanel::onPrintMenu(wxCommandEvent& event) { printSheet(event.GetId() - PrintSheetFirstId); }

void CPrintPanel::onAdjustMenu(wxCommandEvent& event) { adjustPrinter(event.GetId() - AdjustSheetFirstId); }

void CPrintPanel::onCutmarksChanged(wxCommandEvent&) {
  if (updating) return;
  // Cut marks are layers that rebuildPreview adds, so a changed choice becomes visible only
  // through a rebuild.
  rebuildPreview();
  // The wizard marks its project and its window; a page on its own tells its project.
  if (getWizard()) setModified(true);
  else if (project) project->setModified(true);
}

void CPrintPanel::enablePrintButtons(bool enable) {
  for (wxButton* button : printButtons) button->Enable(enable);
}

// Menu entries and preview commands come here too, and the buttons' state holds them back as well.
// Looking at the first button is enough, since enablePrintButtons switches all of them together.
// The list is empty until a rebuild has added a sheet.
void CPrintPanel::printSheet(int index) {
  // A disabled button means a print is running.
  if (printButtons.empty() || !printButtons.front()->IsEnabled()) return;
  if (!printout || index < 0 || index >= printout->getSheetCount()) return;
  enablePrintButtons(false);
  // The destructor runs on every way out below, be it a cancelled warning, the LightScribe return
  // or an exception. If the buttons stayed disabled, the check at the top would refuse every later
  // print.
  struct Reenable {
    CPrintPanel* page;
    ~Reenable() { page->enablePrintButtons(true); }
  } reenable{this};

  bool cutMarks = cutmarksBox->GetValue();
  CPrintoutSheet& sheet = *printout->getSheet(index);
  const veko::P<CDocumentFormat>& format = sheet.getDocumentFormat();
  const int media = sheetMedia(sheet);
  // LightScribe sheets bypass the print session, the printer manager and the cut mark choice
  // altogether. A factory, if set, supplies the printer in place of the default one.
  if (media == MediaLightscribe) {
    // Its messages go through the application's message box, which a host may take over.
    veko::P<CLightscribePrinter> lightscribe =
        lightscribeFactory ? lightscribeFactory()
                           : veko::makeP<CLightscribePrinter>([](const wxString& text, const wxString& caption) {
                               CApp::getInstance()->showMessageBox(nullptr, text, caption, wxOK);
                             });
    lightscribe->printSheet(sheet);
    return;
  }
  if (media == MediaDisc) {
    // Applies to this print only, and the checkbox keeps its value. The preview leaves the marks
    // out for discs as well.
    cutMarks = false;
    const wxString printer = format ? format->getPrinterName() : wxString();
    const wxString text =
        printer.empty()
            ? translateText("ced.CPrintPanel.MakeSureToChooseRightTray",
                            "This format was created for direct printing on discs.\n\nPlease choose the right printer "
                            "and take care to select the \"paper format\" and tray which are needed for direct printing "
                            "on discs.\nYou will find these options in the printer's preferences dialog.")
            : filledIn(translateText("ced.CPrintPanel.MakeSureToChooseRightTrayForPrinter",
                                     "This format was created for direct printing on discs with the %PRINTERNAME% "
                                     "printer.\n\nPlease choose the right printer and take care to select the \"paper "
                                     "format\" and tray which are needed for direct printing on discs.\nYou will find "
                                     "these options in the printer's preferences dialog."),
                       "%PRINTERNAME%", printer);
    const int answer = CApp::getInstance()->showMessageBox(wxGetTopLevelParent(this), text,
                                                           translateText("ced.CPrintPanel.Warning", "Warning"),
                                                           wxOK | wxCANCEL | wxICON_EXCLAMATION);
    if (answer != wxID_OK) return;
  }
  CPrintoutPrinter printer(session(), printerManager());
  printer.print(getWizard(), this, sheet, hasOption(PrinterAdjustmentOption), cutMarks, true);
}

// Lets the user pick a printer, then edit the correction kept for it. Cancelling either dialog
// returns before anything is added to the manager or saved.
void CPrintPanel::adjustPrinter(int index) {
  if (!printout || index < 0 || index >= printout->getSheetCount()) return;
  CPrintoutSheet& sheet = *printout->getSheet(index);
  wxPrintDialogData data;
  // The dialog starts with the sheet's orientation and paper, but the user may change them; the
  // lookup below goes by what was chosen, not by the sheet.
  if (const auto& format = sheet.getSheetFormat()) {
    data.GetPrintData().SetOrientation(static_cast<wxPrintOrientation>(format->getOrientation()));
    data.GetPrintData().SetPaperId(static_cast<wxPaperSize>(format->getPaperId()));
  }
  if (!session().runPrintDialog(this, data)) return;
  const wxPrintData& chosen = data.GetPrintData();
  CPrinterManager& manager = printerManager();
  bool isNew = false;
  // Settings are looked up by printer name, paper and orientation together, and isNew tells
  // whether this combination had none before.
  veko::P<CPrinterInfo> settings =
      manager.findOrCreatePrinter(chosen.GetPrinterName(), chosen.GetPaperId(), chosen.GetOrientation(), isNew);
  IWizard* wizard = getWizard();
  // A correctionRunner, if set, takes the place of the dialog. Either one is handed the settings
  // object itself, so accepted changes need no copying back.
  const bool accepted = correctionRunner ? correctionRunner(wizard, this, sheet, *settings)
                                         : CPrintoutCorrectionDialog::showFor(wizard, this, sheet, *settings, false);
  if (!accepted) return;
  // New settings join the list only once the user accepted them.
  if (isNew) manager.addPrinter(settings.get());
  // An empty text means the save succeeded. After a failed save the user is told, and newly added
  // settings stay in the manager.
  const wxString failure = trySave(manager.getFile().GetFullPath(), [&] { manager.save(); });
  if (!failure.empty()) session().reportFailure(this, failure);
}

// Only filled places are counted, so the special text appears when every place is filled and holds
// a jewel case front or back. One front and one back on two places give 1 + 1 = 2; with the back
// empty the sum is 1 and the sheet's own description is used.
wxString CPrintPanel::getButtonItemsText(const CPrintoutSheet& sheet) {
  std::map<int, int> used;
  for (int i = 0; i < sheet.getItemCount(); ++i)
    if (!sheet.getItem(i)->isEmpty()) ++used[sheet.getItem(i)->getItemType()];
  if (sheet.getItemCount() > 0 && sheet.getItemCount() == used[ItemJewelCaseFront] + used[ItemJewelCaseBack])
    return translateText("ced.CPrintPanel.PrintJewelCaseFrontBack", "Jewel Case (Front+Back)");
  return sheet.getDescription();
}

// The %s is replaced as plain text, not by a format function, so percent signs in the items do no
// harm. "Print %s" becomes "Print Jewel Case (Front+Back)", while a plain "Print" stays as it is.
wxString CPrintPanel::makeButtonLabel(const wxString& label, const wxString& items) {
  return filledIn(label, "%s", items);
}

wxString CPrintPanel::getPrintButtonLabel(const CPrintoutSheet& sheet) {
  wxString label;
  switch (sheetMedia(sheet)) {
    case MediaDisc: label = translateText("ced.CPrintPanel.PrintOnCD", "Print on CD"); break;
    case MediaLightscribe: label = translateText("ced.CPrintPanel.PrintOnLightscribe", "Print with LightScribe"); break;
    default: label = translateText("ced.CPrintPanel.Print", "Print"); break;
  }
  return makeButtonLabel(label, getButtonItemsText(sheet));
}

// Must be called in sheet order, as the position in pages is the sheet index. Buttons outlive a
// rebuild while pages is cleared, so one is created only when there are too few: with two buttons,
// the third page adds one. It starts hidden, since its place is known only once layoutPrintButtons
// has run.
void CPrintPanel::addPage(graphics::CGraphicContainer* page) {
  while (printButtons.size() <= pages.size()) {
    auto* button = new wxButton(preview, PrintButtonId, translateText("ced.CPrintPanel.PrintThisSheet", "Print this sheet!"),
                                wxPoint(0, 0), wxSize(100, -1));
    button->Hide();
    CSkinManager::getInstance()->applySkin(button);
    printButtons.push_back(button);
  }
  pages.emplace_back(page);
}

// Each sheet's page, arrows and controls are built in the sheet's own coordinates and moved to
// their spot in the row at the end of the loop. The designs and cut marks become separate preview
// layers, moved there directly.
void CPrintPanel::rebuildPreview() {
  wxBusyCursor busy;
  preview->clearContent();
  pages.clear();
  sheetControls = nullptr;
  printerLabels = nullptr;
  if (!printout) {
    // With pages empty, this hides every button left from an earlier rebuild.
    layoutPrintButtons();
    return;
  }
  veko::P<graphics::CGraphicDocument> pagesDocument = graphics::CGraphicDocument::create();
  sheetControls = CGraphicControls::create();
  printerLabels = CGraphicControls::create();
  CMatrix placement;
  const bool cutMarks = cutmarksBox->GetValue();

  for (int s = 0; s < printout->getSheetCount(); ++s) {
    const CPrintoutSheet& sheet = *printout->getSheet(s);
    const veko::P<CSheetFormat>& sheetFormat = sheet.getSheetFormat();
    const veko::P<CDocumentFormat>& format = sheet.getDocumentFormat();
    veko::P<graphics::CGraphicDocument> page = graphics::CGraphicDocument::create();
    auto controls = CGraphicControls::create();
    auto labels = CGraphicControls::create();

    const bool direct = isDirectMedia(sheetMedia(sheet));
    if (direct) {
      // The grey area also gives the page a bounding box, from which the hotspot, the button's
      // width and the next sheet's offset are taken.
      if (format && format->findItemByType(ItemDisc) && sheetFormat) {
        const CRectD rect(0, 0, sheetFormat->getWidth(), sheetFormat->getHeight());
        page->addElement(veko::makeP<graphics::CGraphicRectangle>(rect, wxPen(wxColour(170, 170, 170), 1, wxPENSTYLE_SOLID),
                                                                  wxBrush(wxColour(230, 230, 230), wxBRUSHSTYLE_SOLID))
                             .get());
        if (!format->getPrinterName().empty()) {
          auto label = veko::makeP<graphics::components::CGraphicHotspot>(rect);
          label->setMenuText(format->getPrinterName());
          labels->addControl(label.get());
        }
      }
    } else if (sheetFormat) {
      sheetFormat->applyToDocument(page.get());
    }

    const wxString items = sheet.getDescription();
    // The box is read after the background is in and before any arrow is added, so the hotspot's
    // size depends on the sheet alone.
    auto hotspot = veko::makeP<graphics::components::CGraphicHotspot>(page->getBoundingBox());
    hotspot->setMenuText(filledIn(translateText("ced.CPrintPanel.PrintHotSpot", "Print %ITEMS%"), "%ITEMS%", items));
    hotspot->setEditHint(items);
    hotspot->setCommandId(PrintSheetFirstId + s);
    hotspot->setClickable(false);
    controls->addControl(hotspot.get());
    addPage(page.get());

    // Each empty place gets a swap button and an arrow if the sheet has a design of the same type
    // elsewhere. Without such a design there is nothing to move, and the place stays bare.
    for (int p = 0; p < sheet.getItemCount(); ++p) {
      const veko::P<CPrintoutItem>& free = sheet.getItem(p);
      if (!free->isEmpty()) continue;
      const int type = free->getItemType();
      veko::P<CPrintoutItem> source = sheet.findUsedPlaceOfType(type);
      if (!source) continue;
      auto symbol = graphics::CGraphicDocument::create();
      free->getPlace()->createSymbol(symbol.get(), 0);
      auto swap = veko::makeP<CGraphicButtonSwap>();
      swap->setDocument(symbol.get());
      const CPointD b = free->getRectOnSheet().getCentre();
      const CPointD a = source->getRectOnSheet().getCentre();
      swap->setCenter(b);
      // These are the printout's own items, not copies, so the swap later changes what the next
      // rebuild and the next print read.
      swap->setSource(source.get());
      swap->setTarget(free.get());
      const wxString itemName = itemTypeDisplayName(type);
      swap->setMenuText(filledIn(translateText("ced.CPrintPanel.SwapToHere", "Move %ITEM% here"), "%ITEM%", itemName));
      swap->setLabel(translateText("ced.CPrintPanel.ClicktoPrintHere", "Click to print here!"));
      swap->setEditHint(filledIn(translateText("ced.CPrintPanel.ClickToPrintHereToolTip", "Click to print %ITEM% at this place"),
                                 "%ITEM%", itemName));
      swap->setCommandId(SwapButtonId);
      controls->addControl(swap.get());

      const double dx = b.x - a.x, dy = b.y - a.y;
      // The arrow runs from the used place's centre towards the free one and stops short of the
      // button there. From (60, 60) to (60, 200) the length is 140 and the unit vector (0, 1), so
      // the tip lies at (60, 190). Places with the same centre get a zero vector instead of a
      // division by zero.
      const double length = std::hypot(dx, dy);
      const CPointD unit = length < 0.0001 ? CPointD(0, 0) : CPointD(dx / length, dy / length);
      page->addElement(veko::makeP<graphics::CGraphicArrow>(
                           a, CPointD(b.x - ArrowGapMm * unit.x, b.y - ArrowGapMm * unit.y),
                           wxPen(wxColour(128, 128, 128), 1, wxPENSTYLE_SOLID),
                           wxBrush(wxColour(200, 200, 200), wxBRUSHSTYLE_SOLID))
                           .get());
    }

    // Every design and every set of cut marks takes the next level, so three designs with marks
    // use levels 1 to 6. The count starts again for each sheet; the control layers use 99 and 100.
    int level = 0;
    for (int q = 0; q < sheet.getItemCount(); ++q) {
      const CPrintoutItem& item = *sheet.getItem(q);
      if (item.isEmpty() || !item.getDesign()->getDocument()) continue;
      CSheetItemFormat& place = *item.getPlace();
      // A design is drawn relative to its place, so it moves first to the place's position on the
      // sheet and then with the sheet along the row. A place 45 from the left and 15 from the top,
      // on a sheet placed at 220, ends up at (265, 15).
      const CMatrix move = CMatrix::multiply(CMatrix::translation(place.getLeftDistance(), place.getTopDistance()),
                                             placement);
      auto itemDocument = graphics::CGraphicDocument::create();
      // The preview works on a deep copy, because deselecting and moving the elements would
      // otherwise alter the user's design.
      itemDocument->copyDeep(item.getDesign()->getDocument());
      itemDocument->deselectAll();
      auto mask = graphics::CGraphicDocumentMask::create();
      place.createMask(mask.get(), 0);
      // The mask has to make the same move as the design, or it would lie over the wrong part of
      // the preview.
      mask->transformAll(move);
      itemDocument->transformAll(move);
      preview->addElementLayer(++level, itemDocument.get(), mask.get(), false);
      if (cutMarks && !direct) {
        auto marks = graphics::CGraphicDocument::create();
        if (place.createCutMarks(marks.get())) {
          marks->transformAll(move);
          preview->addElementLayer(++level, marks.get(), nullptr, false);
        }
      }
    }

    // Only now are the hotspot, the swap buttons and the arrows all in place, so one matrix moves
    // everything built in sheet coordinates.
    page->transformAll(placement);
    moveControls(*controls, placement);
    moveControls(*labels, placement);
    // The next sheet starts one gap to the right of this one: with pages 210 wide, the offsets are
    // 0, 220 and 440.
    placement = CMatrix::multiply(placement, CMatrix::translation(page->getBoundingBox().width + SheetGapMm, 0));
    pagesDocument->addElementsOf(page.get());
    sheetControls->addControlsFrom(controls.get());
    printerLabels->addControlsFrom(labels.get());
  }

  // Labels come before layoutPrintButtons, which takes each button's height from its best size.
  // The layout in turn comes after setDocument, since it asks the preview where the sheets lie in
  // its window.
  labelPrintButtons();
  preview->setDocument(pagesDocument.get());
  if (!printerLabels->isEmpty()) preview->addControlsLayer(99, printerLabels.get(), false);
  if (!sheetControls->isEmpty()) preview->addControlsLayer(100, sheetControls.get(), false);
  layoutPrintButtons();
}

void CPrintPanel::labelPrintButtons() {
  // GTK puts a new label widget into a button at every label it is given,
  // which the button lays out only at its next size change: a label set
  // again with the same text, or from a size event amid GTK's own layout,
  // leaves the button blank. Labels change here, with the sheets, and only
  // when their text does; layoutPrintButtons only moves the buttons.
  for (size_t i = 0; i < printButtons.size() && i < pages.size(); ++i) {
    if (!printout || static_cast<int>(i) >= printout->getSheetCount()) break;
    const wxString label = getPrintButtonLabel(*printout->getSheet(static_cast<int>(i)));
    if (printButtons[i]->GetLabel() != label) printButtons[i]->SetLabel(label);
  }
}

void CPrintPanel::onViewChanged(graphics::components::CNotifyEvent&) { layoutPrintButtons(); }

// Sets each button over its sheet's width and hides those without a sheet. The pages already stand
// at their place in the row, so a sheet shown from window x 50 to 260 gets a button at 50 that is
// 210 wide. The top is fixed at 3, so a button follows its sheet sideways but not up or down.
void CPrintPanel::layoutPrintButtons() {
  for (size_t i = 0; i < printButtons.size(); ++i) {
    wxButton* button = printButtons[i];
    bool used = printout && i < pages.size() && static_cast<int>(i) < printout->getSheetCount();
    if (used) {
      const CRectD box = pages[i]->getBoundingBox();
      const CPointD left = preview->documentToWindow(CPointD(box.x, 0));
      const CPointD right = preview->documentToWindow(CPointD(box.right(), 0));
      // A preview that has no room yet maps the sheet to no width, or to a
      // negative one, which GTK refuses: its button waits for the preview's size.
      const int width = static_cast<int>(right.x - left.x);
      used = width > 0;
      if (used) button->SetSize(static_cast<int>(left.x), 3, width, button->GetBestSize().GetHeight());
    }
    button->Show(used);
    // Moved over the preview's own painting, it is drawn anew.
    if (used) button->Refresh();
  }
}

void CPrintPanel::swapPlaces(CGraphicControl* control) {
  // The rebuild empties the preview that shows this control, so a reference of its own is held
  // until the method ends.
  veko::P<CGraphicButtonSwap> swap(veko::checkedCastTo<CGraphicButtonSwap>(control));
  if (!swap) return;
  swap->swap();
  rebuildPreview();
  preview->Refresh();
}

// Commands with other ids are ignored, such as those of the printer name labels, which are given
// no command id in rebuildPreview.
void CPrintPanel::onPreviewCommand(CGraphicControl* control) {
  const int id = control->getCommandId();
  if (id >= PrintSheetFirstId && id <= PrintSheetLastId) printSheet(id - PrintSheetFirstId);
  else if (id == SwapButtonId) swapPlaces(control);
}

} // namespace ced
