/*
 * Runs a modal dialog that takes a picture from a file, the clipboard, a download, a scanner, a
 * provider or the recent list and returns the part the user framed. The sources end in setImage,
 * which replaces the bitmap and builds a fresh preview document with an image element and a crop
 * area over it; rotating and mirroring take the same path. run shows the dialog and, once
 * confirmed, takeResult cuts the bitmap to the crop area. During a scan, its handler shares
 * scanStop and activeScanner with the methods that close the dialog, which set the signal to ask
 * it to stop.
 */
#include "graphics/components/acquire/CAcquireImageDialog.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include "graphics/clipboard/CClipboard.h"
#include "graphics/components/acquire/CEnterURLDialog.h"
#include "graphics/components/acquire/CRecentImages.h"
#include "graphics/components/app/CApp.h"
#include "graphics/components/download/CImageDownload.h"
#include "graphics/components/editor/CEditor.h"
#include "graphics/components/geometry/DialogHelp.h"
#include "graphics/components/scan/CScanManager.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/model/CGraphicContainer.h"
#include "graphics/paint/CPaintContext.h"
#include "graphics/skin/CSkinManager.h"
#include "graphics/window/WindowTools.h"
#include "wxutil/Bitmaps.h"
#include "wxutil/CLanguageManager.h"
#include "wxutil/WxText.h"

namespace graphics::components {

using wxutil::translateLabel;
using wxutil::translateText;

// The handlers are bound as virtual methods, so a click reaches the override in the derived dialog
// although the binding is made here, before that part is constructed. Space is shared by
// proportion: the left panel has 0 and keeps its own width, the right panel takes what remains.
CAcquireImageDialogBaseFB::CAcquireImageDialogBaseFB(wxWindow* parent, wxWindowID id, const wxString& title,
                                                     const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style) {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* main = new wxBoxSizer(wxVERTICAL);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  leftPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  leftPanel->SetSizer(new wxBoxSizer(wxVERTICAL));
  leftPanel->Layout();
  leftPanel->GetSizer()->Fit(leftPanel);
  body->Add(leftPanel, 0, wxEXPAND | wxALL, 0);
  rightPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* right = new wxBoxSizer(wxVERTICAL);
  toolBar = new wxToolBar(rightPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT |
                                                                                     wxTB_NODIVIDER);
  right->Add(toolBar, 0, wxEXPAND, 5);
  editorPanel = new wxPanel(rightPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  editorPanel->SetSizer(new wxBoxSizer(wxVERTICAL));
  editorPanel->Layout();
  right->Add(editorPanel, 1, wxEXPAND | wxALL, 5);
  rightPanel->SetSizer(right);
  rightPanel->Layout();
  right->Fit(rightPanel);
  body->Add(rightPanel, 8, wxEXPAND, 5);
  main->Add(body, 8, wxEXPAND, 5);
  firstLine = new wxStaticLine(this, wxID_ANY);
  main->Add(firstLine, 0, wxEXPAND | wxALL, 5);
  // The stretching spacer pushes the button to the right edge, and the fixed one keeps 4 pixels
  // free beside it.
  auto* import = new wxBoxSizer(wxHORIZONTAL);
  import->Add(0, 0, 1, wxEXPAND, 5);
  importButton = new wxButton(this, wxID_ANY, translateLabel("Import image"));
  import->Add(importButton, 0, 0, 5);
  import->Add(4, 0, 0, 0, 5);
  main->Add(import, 0, wxEXPAND, 5);
  secondLine = new wxStaticLine(this, wxID_ANY);
  main->Add(secondLine, 0, wxEXPAND | wxALL, 5);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  helpButton = new wxButton(this, wxID_ANY, translateLabel("Help"));
  buttons->Add(helpButton, 0, wxALL, 5);
  buttons->Add(0, 0, 1, wxEXPAND, 5);
  readyButton = new wxButton(this, wxID_ANY, translateLabel("&Ready"));
  buttons->Add(readyButton, 0, wxALL, 5);
  cancelButton = new wxButton(this, wxID_ANY, translateLabel("&Cancel"));
  buttons->Add(cancelButton, 0, wxALL, 5);
  main->Add(buttons, 0, wxEXPAND, 5);
  SetSizer(main);
  Layout();
  importButton->Bind(wxEVT_BUTTON, &CAcquireImageDialogBaseFB::onImportImage, this);
  helpButton->Bind(wxEVT_BUTTON, &CAcquireImageDialogBaseFB::onHelp, this);
  readyButton->Bind(wxEVT_BUTTON, &CAcquireImageDialogBaseFB::onReady, this);
  readyButton->Bind(wxEVT_UPDATE_UI, &CAcquireImageDialogBaseFB::onUpdateReady, this);
  cancelButton->Bind(wxEVT_BUTTON, &CAcquireImageDialogBaseFB::onCancel, this);
  // Its buttons carry ids of their own: Escape presses Cancel.
  SetAffirmativeId(readyButton->GetId());
  SetEscapeId(cancelButton->GetId());
}

// Each Unbind must name the same event, method and object as its Bind, or it finds nothing to
// remove. The buttons still exist here, since wxWidgets deletes child windows later, in the
// destructor of the window base class.
CAcquireImageDialogBaseFB::~CAcquireImageDialogBaseFB() {
  importButton->Unbind(wxEVT_BUTTON, &CAcquireImageDialogBaseFB::onImportImage, this);
  helpButton->Unbind(wxEVT_BUTTON, &CAcquireImageDialogBaseFB::onHelp, this);
  readyButton->Unbind(wxEVT_BUTTON, &CAcquireImageDialogBaseFB::onReady, this);
  readyButton->Unbind(wxEVT_UPDATE_UI, &CAcquireImageDialogBaseFB::onUpdateReady, this);
  cancelButton->Unbind(wxEVT_BUTTON, &CAcquireImageDialogBaseFB::onCancel, this);
}

// Greys the image outside the crop area.
class CAcquireImageDialog::CPainter : public veko::CObject, public virtual IPainter {
public:
  explicit CPainter(CAcquireImageDialog* dialog) : dialog(dialog) {}
  // Covers the surroundings with four bands that meet without overlapping, as a half-transparent
  // brush would darken a strip painted twice. Before the first setImage there is neither an image
  // nor a crop area, and nothing is drawn.
  void paint(IView*, CPaintContext& context) override {
    if (!context.dc || !dialog->imageElement || !dialog->cropArea) return;
    // GTK 3 device contexts draw through cairo, which blends the alpha.
    wxDC& dc = *context.dc;
    dc.SetBrush(wxBrush(wxColour(128, 128, 128, 100)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    const CRectD image = context.matrix.transformRect(dialog->imageElement->getBoundingRect());
    const CRectD crop = context.matrix.transformRect(dialog->cropArea->getBoundingRect());
    const double il = image.x, it = image.y, ir = image.x + image.width, ib = image.y + image.height;
    const double cl = crop.x, ct = crop.y, cr = crop.x + crop.width, cb = crop.y + crop.height;
    // The upper and lower bands are as wide as the crop, the left and right ones run the full
    // height of the image. An image from 0,0 to 100,80 with a crop from 20,10 to 70,60 gives 20,0
    // to 70,10, then 20,60 to 70,80, then 0,0 to 20,80 and 70,0 to 100,80.
    const double bands[4][4] = {{cl, it, cr, ct}, {cl, cb, cr, ib}, {il, it, cl, ib}, {cr, it, ir, ib}};
    for (const auto& band : bands) {
      // The edges are truncated before the sizes are taken from them, so neighbouring bands share
      // a pixel edge: 20.7 ends one band at 20 and starts the next at 20. Truncating the sizes
      // instead could leave a gap.
      const int left = int(band[0]), top = int(band[1]), right = int(band[2]), bottom = int(band[3]);
      // A band without width or height, as where the crop touches the image's edge, is skipped;
      // with the crop over the whole image no band is left.
      if (std::abs(band[2] - band[0]) < 0.0001 || std::abs(band[3] - band[1]) < 0.0001) continue;
      dc.DrawRectangle(left, top, right - left, bottom - top);
    }
  }

private:
  CAcquireImageDialog* dialog;
};

CAcquireImageDialog::CAcquireImageDialog(CEditor* editor, wxWindow* parent)
    : CAcquireImageDialogBaseFB(parent, wxID_ANY, translateLabel("Acquire Image"), wxDefaultPosition,
                                wxSize(573, 442), wxDEFAULT_DIALOG_STYLE),
      callingEditor(editor) {
  // Child windows are deleted by their parent, so the plain pointers to the preview and the recent
  // list own nothing.
  preview = new CEditor(editorPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, nullptr, 0);
  editorPanel->GetSizer()->Add(preview, 1, wxEXPAND, 0);
  editorPanel->Layout();
  setUpHelpButton(this, helpButton);

  const int icon = wxutil::scaleByDpi(16);
  toolBar->SetToolBitmapSize(wxSize(icon, icon));
  const struct {
    int id;
    const char *key, *text, *bitmap;
  } tools[] = {
      {RotateLeftId, "graphics.components.CAcquireImageDialog.RotateLeft", "Rotate Left", "16x16_RotateLeft.png"},
      {RotateRightId, "graphics.components.CAcquireImageDialog.RotateRight", "Rotate Right",
       "16x16_RotateRight.png"},
      {FlipVerticalId, "graphics.components.CAcquireImageDialog.MirrorX", "Flip vertical", "16x16_mirror_x.png"},
      {FlipHorizontalId, "graphics.components.CAcquireImageDialog.MirrorY", "Flip horizontal",
       "16x16_mirror_y.png"},
  };
  for (const auto& tool : tools) {
    // When the skin has no such picture, the tool is still added, with a bitmap of the expected
    // size in its place.
    wxBitmap* bitmap = CSkinManager::getInstance()->getBitmap(tool.bitmap, icon, icon, true);
    toolBar->AddTool(tool.id, wxEmptyString, bitmap ? *bitmap : wxBitmap(icon, icon),
                     translateText(tool.key, tool.text));
  }
  // wxToolBar needs Realize after tools were added, or they do not appear.
  toolBar->Realize();

  recentList = new CRecentImagesList(leftPanel, RecentListId, wxDefaultPosition, wxSize(198, -1));
  leftPanel->GetSizer()->Add(recentList, 1, wxEXPAND | wxALL, 5);
  leftPanel->Layout();

  preview->setOverlayText(
      translateText("graphics.components.CAcquireImageDialog.NoImageAcquired", "No Image acquired"));
  preview->setOverlayTextPlacement(0);
  // The crop area is only moved and resized: no turning, no menu.
  clearWindowStyleBits(preview, FeatureToolTips | FeatureRotateHandle | FeatureContextMenu | FeatureMouseSelect);
  preview->showTitle(false);
  preview->setScrollBarMode(0);
  painter = veko::makeP<CPainter>(this);
  preview->addPainterLayer(1, painter.get());

  // List and tool events are command events and travel up from the child windows, so the dialog
  // can bind them by id.
  Bind(wxEVT_LIST_ITEM_ACTIVATED, &CAcquireImageDialog::onRecentImageActivated, this, RecentListId);
  Bind(wxEVT_TOOL, &CAcquireImageDialog::onRotateLeft, this, RotateLeftId);
  Bind(wxEVT_TOOL, &CAcquireImageDialog::onRotateRight, this, RotateRightId);
  Bind(wxEVT_TOOL, &CAcquireImageDialog::onFlipVertical, this, FlipVerticalId);
  Bind(wxEVT_TOOL, &CAcquireImageDialog::onFlipHorizontal, this, FlipHorizontalId);
  // The tools share the update handler of the Ready button: they stay grey until there is an image
  // to work on.
  for (int id : {RotateLeftId, RotateRightId, FlipVerticalId, FlipHorizontalId}) {
    Bind(wxEVT_UPDATE_UI, &CAcquireImageDialog::onUpdateReady, this, id);
  }
  // The menu is popped up on the dialog, so its choices arrive here. The last of these bindings
  // covers the ids 1007 to 1057, one for each provider.
  Bind(wxEVT_MENU, &CAcquireImageDialog::onFromClipboard, this, FromClipboardId);
  Bind(wxEVT_MENU, &CAcquireImageDialog::onFromInternet, this, FromInternetId);
  Bind(wxEVT_MENU, &CAcquireImageDialog::onFromFile, this, FromFileId);
  Bind(wxEVT_MENU, &CAcquireImageDialog::onFromScanner, this, FromScannerId);
  Bind(wxEVT_MENU, &CAcquireImageDialog::onSelectSource, this, SelectSourceId);
  Bind(wxEVT_MENU, &CAcquireImageDialog::onFromImageProvider, this, FirstProviderId, LastProviderId);
  Layout();
  CSkinManager::getInstance()->applySkin(this);
}

CAcquireImageDialog::~CAcquireImageDialog() {
  // The scan's loop may still be running beneath this destructor; its handler holds references of
  // its own to the signal and the scanner.
  if (scanStop) scanStop->set();
  // A scan that ends after the dialog must not hand it its picture.
  if (activeScanner) activeScanner->setListener(nullptr);
}

// Hiding the dialog signals a running scan before the window goes; showing it leaves the signal
// alone.
bool CAcquireImageDialog::Show(bool show) {
  if (!show && scanStop) scanStop->set();
  return wxDialog::Show(show);
}

// Outside a modal run the window itself is switched, unless its contents are still disabled from
// such a run: then the call goes on and restores the children. A repeated call with the same state
// changes nothing and returns false.
bool CAcquireImageDialog::Enable(bool enable) {
  if (!IsModal() && contentsEnabled) return CAcquireImageDialogBaseFB::Enable(enable);
  if (enable == contentsEnabled) return false;
  contentsEnabled = enable;
  // Dialogs opened over this one are in the child list too; disabling them would lock the user out
  // of the prompt in front.
  for (wxWindow* child : GetChildren())
    if (!child->IsTopLevel()) child->Enable(enable);
  return true;
}

bool CAcquireImageDialog::Destroy() {
  if (scanStop) scanStop->set();
  return wxDialog::Destroy();
}

// Makes the bitmap the current picture and starts the preview over, so an earlier crop is lost,
// also after a turn or a flip. The recent flag is kept for takeResult, which does not store such a
// picture again. The bitmap must be valid, as its size is used unchecked.
void CAcquireImageDialog::setImage(const wxBitmap& bitmap, bool recent) {
  fromRecent = recent;
  // Copies of a wxBitmap share their pixels; a sub-bitmap of the full size gives the dialog pixels
  // of its own.
  currentImage = bitmap.GetSubBitmap(wxRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
  preview->setOverlayText(wxEmptyString);
  veko::P<CGraphicDocument> document = CGraphicDocument::create();
  imageElement = veko::makeP<CGraphicImage>(CRectD(0, 0, bitmap.GetWidth(), bitmap.GetHeight()), currentImage);
  document->setContentBox(imageElement->getBoundingRect());
  document->addElement(imageElement.get());
  // The crop area starts with the image's centre and size, so leaving it untouched returns the
  // whole picture.
  cropArea = veko::makeP<CGraphicDummy>();
  cropArea->setFlags(cropArea->getFlags() | GraphicFlagSelectable);
  cropArea->setCenter(imageElement->getCenter());
  cropArea->setSize(imageElement->getSize());
  // The smallest crop is a quarter of each side: 200 by 150 for an image of 800 by 600.
  cropArea->setMinimumSize(CPointD(imageElement->getSize().x / 4, imageElement->getSize().y / 4));
  document->addElement(cropArea.get());
  preview->setDocument(document.get());
  preview->addToSelection(cropArea.get(), true);
  preview->setDragLimit(imageElement->getBoundingRect());
  preview->Refresh();
}

// Stands before setImage for sources that may deliver an unreadable or empty bitmap. On failure
// the user is told and the picture shown before stays.
void CAcquireImageDialog::takeIfValid(const wxBitmap& bitmap) {
  if (bitmap.IsOk() && bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0) setImage(bitmap, false);
  else reportUnreadable();
}

void CAcquireImageDialog::reportUnreadable() {
  CSkinManager::getInstance()->showMessageBox(
      this, translateText("graphics.components.CAcquireImageDialog.CouldntReadImage", "The image could not be read."),
      translateText("graphics.components.CAcquireImageDialog.Error", "Error"), wxOK);
}

// Builds the menu afresh on each call, so its entries follow the clipboard, the scanner and the
// providers of that moment. The scanner created here only decides whether the scan entries appear;
// onFromScanner creates its own.
wxMenu* CAcquireImageDialog::createSourceMenu() {
  veko::P<IImageScanner> scanner = CScanManager::getInstance()->createScanner(this);
  auto* menu = new wxMenu;
  const int icon = wxutil::scaleByDpi(16);
  auto add = [&](int id, const wxString& text, const char* bitmap) {
    auto* item = new wxMenuItem(menu, id, text);
    if (wxBitmap* b = CSkinManager::getInstance()->getBitmap(bitmap, icon, icon, true)) item->SetBitmap(*b);
    menu->Append(item);
  };
  if (CClipboard::get().hasBitmap()) {
    add(FromClipboardId, translateText("graphics.components.CAcquireImageDialog.FromClipboard", "From clipboard"),
        "16x16_Clipboard.png");
  }
  add(FromInternetId, translateText("graphics.components.CAcquireImageDialog.FromInternet", "From internet"),
      "16x16_Internet.png");
  add(FromFileId, translateText("graphics.components.CAcquireImageDialog.FromFile", "From file"), "16x16_File.png");
  if (scanner) {
    add(FromScannerId,
        translateText("graphics.components.CAcquireImageDialog.FromScannerOrcCamer", "From scanner or camera"),
        "16x16_Scanner.png");
    add(SelectSourceId, translateText("graphics.components.CAcquireImageDialog.SelectSource", "Select source"),
        "16x16_OtherSource.png");
  }
  veko::P<CApp> app = CApp::getInstance();
  // Only the ids up to the last provider id reach a handler.
  const int providers = std::min(app->getImageProviderCount(), LastProviderId - FirstProviderId + 1);
  for (int i = 0; i < providers; ++i) {
    // A null provider gets no entry but still uses up its number, so ids keep matching indexes:
    // provider 2 has id 1009 even when provider 1 is null.
    if (veko::P<IImageProvider> provider = app->getImageProvider(i)) {
      add(FirstProviderId + i, provider->getName(), "16x16_OtherSource.png");
    }
  }
  return menu;
}

// PopupMenu returns once the menu is closed, so the menu can be deleted at the end of the method.
// The button's rectangle is relative to the dialog, its parent, as PopupMenu expects; the menu
// opens at the button's upper right corner.
void CAcquireImageDialog::onImportImage(wxCommandEvent&) {
  std::unique_ptr<wxMenu> menu(createSourceMenu());
  const wxRect button = importButton->GetRect();
  PopupMenu(menu.get(), button.GetRight(), button.GetTop());
}

// Works on the bitmap converted to a wxImage and feeds the outcome back through setImage. Passing
// fromRecent on keeps the origin, so a turned recent picture is still not added to the list again.
void CAcquireImageDialog::transform(const std::function<wxImage(const wxImage&)>& operation) {
  if (!hasImage()) return;
  setImage(wxBitmap(operation(currentImage.ConvertToImage())), fromRecent);
}

// Rotate90 turns clockwise for true, so false is the turn to the left.
void CAcquireImageDialog::onRotateLeft(wxCommandEvent&) {
  transform([](const wxImage& image) { return image.Rotate90(false); });
}
void CAcquireImageDialog::onRotateRight(wxCommandEvent&) {
  transform([](const wxImage& image) { return image.Rotate90(true); });
}
// Mirror swaps left and right for true, so false swaps top and bottom.
void CAcquireImageDialog::onFlipVertical(wxCommandEvent&) {
  transform([](const wxImage& image) { return image.Mirror(false); });
}
void CAcquireImageDialog::onFlipHorizontal(wxCommandEvent&) {
  transform([](const wxImage& image) { return image.Mirror(true); });
}

// A wxWidgets file filter is a row of descriptions and patterns joined by bars. The replacement
// text brings the bar along, so a translation only has to keep %FORMATS%; the English second
// choice becomes "All files (*.*)|*.*".
wxString CAcquireImageDialog::imageFileFilter() {
  wxString images = translateText("graphics.components.CAcquireImageDialog.Files", "All valid formats %FORMATS%");
  images.Replace("%FORMATS%", "(*.png,*.jpg,*.bmp,*.gif,*.tif)|*.png;*.jpg;*.bmp;*.gif;*.tif");
  wxString all = translateText("graphics.components.CAcquireImageDialog.AllFiles", "All files %FORMATS%");
  all.Replace("%FORMATS%", "(*.*)|*.*");
  return images + "|" + all;
}

void CAcquireImageDialog::onFromFile(wxCommandEvent&) {
  // Where the calling editor last took an image from.
  const wxString folder = callingEditor ? callingEditor->getLastFolder(0).GetFullPath() : wxString();
  // Without a calling editor the folder is empty. An empty answer means that no file was chosen,
  // and the current picture stays.
  const wxArrayString paths =
      CApp::getInstance()->selectFiles(this, translateText("graphics.components.CAcquireImageDialog.OpenDialog",
                                                           "Open image"),
                                       imageFileFilter(), folder, false, 0, "graphics");
  if (paths.empty()) return;
  dispatchPendingWx();
  // Silences the log messages of wxWidgets for a file it cannot decode; takeIfValid reports the
  // failure instead.
  wxLogNull quiet;
  takeIfValid(wxBitmap(paths[0], wxBITMAP_TYPE_ANY));
}

// The clipboard may have changed since the menu was built, so it is asked again; without a bitmap
// nothing happens.
void CAcquireImageDialog::onFromClipboard(wxCommandEvent&) {
  if (!CClipboard::get().hasBitmap()) return;
  takeIfValid(CClipboard::get().getBitmap());
}

void CAcquireImageDialog::onFromScanner(wxCommandEvent&) {
  veko::P<IImageScanner> scanner = CScanManager::getInstance()->createScanner(this);
  if (!scanner) return;
  // The scan's loop dispatches events, so the dialog may be closed or even
  // destroyed before it returns: the signal is set first, and the local
  // references keep it and the scanner alive past the dialog.
  veko::P<veko::ISignal> stop = veko::createSignal();
  scanStop = stop;
  activeScanner = scanner;
  wxWeakRef<CAcquireImageDialog> self(this);
  preview->setTitle(
      translateText("graphics.components.CAcquireImageDialog.WaitForFinishedScan", "Wait for scan to be finished"));
  preview->showTitle(true);
  importButton->Disable();
  scanner->setListener(this);
  dispatchPendingWx();
  // The events dispatched just before may already have closed or deleted the dialog, so both are
  // checked before the scan begins. Pictures arrive through onImage, as this dialog is the
  // listener.
  if (self && !stop->isSet()) scanner->acquire(stop.get());
  // With the dialog gone no member may be touched. Otherwise the listener is taken off and the
  // members are cleared, so that closing the dialog later finds no scan to stop.
  if (!self) return;
  scanner->setListener(nullptr);
  activeScanner = nullptr;
  scanStop = nullptr;
  preview->showTitle(false);
  importButton->Enable();
  UpdateWindowUI();
}

// Receives a scanned picture as the scanner's listener. Up to 3000 pixels a side it is taken in
// its own size; 3001 by 2000 is already rescaled, to the size computed for a box of 3000 by 3000.
// Converting or rescaling a large scan may throw, so exceptions end here in a message and do not
// pass into the scanner's code.
void CAcquireImageDialog::onImage(const wxBitmap& bitmap) {
  try {
    if (bitmap.GetWidth() <= MaxScanSide && bitmap.GetHeight() <= MaxScanSide) {
      setImage(bitmap, false);
      return;
    }
    const wxSize size = fitSizeKeepAspect(wxSize(MaxScanSide, MaxScanSide), bitmap.GetSize());
    setImage(wxBitmap(bitmap.ConvertToImage().Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH)), false);
  } catch (...) {
    CSkinManager::getInstance()->showMessageBox(
        this,
        translateText("ced.CTwain_MSW.CouldntReceiveImage",
                      "Image could not be received from the scanner.\nPlease try a smaller resolution and try again."),
        translateText("ced.CTwain_MSW.Error", "Error"), wxOK);
  }
}

void CAcquireImageDialog::onSelectSource(wxCommandEvent&) {
  if (veko::P<IImageScanner> scanner = CScanManager::getInstance()->createScanner(this)) scanner->selectSource();
}

// Undoes the id arithmetic of createSourceMenu: id 1009 gives index 2. Index and provider are
// checked again, as the providers may differ from those the menu was built with.
void CAcquireImageDialog::onFromImageProvider(wxCommandEvent& event) {
  const int index = event.GetId() - FirstProviderId;
  veko::P<CApp> app = CApp::getInstance();
  if (index < 0 || index >= app->getImageProviderCount()) return;
  veko::P<IImageProvider> provider = app->getImageProvider(index);
  if (!provider) return;
  // The returned bitmap is owned and deleted here, which works because setImage keeps a copy of
  // its own. Null means that there is no picture and brings no message.
  std::unique_ptr<wxBitmap> bitmap(provider->acquireImage(this, wxArrayString()));
  if (bitmap) takeIfValid(*bitmap);
}

// The row is first turned into an index into the recent images, and an index outside them is
// ignored. Passing true marks the picture as coming from the list.
void CAcquireImageDialog::onRecentImageActivated(wxListEvent& event) {
  const int index = CRecentImagesList::imageIndexOfRow(static_cast<int>(event.GetIndex()));
  veko::P<CRecentImagesManager> manager = CRecentImagesManager::getInstance();
  if (index >= 0 && index < manager->getCount()) setImage(manager->getImage(index), true);
}

void CAcquireImageDialog::onFromInternet(wxCommandEvent&) {
  // In a modal run this disables the controls, not the window, so no second import can be started
  // meanwhile. Each way out below has to call Enable, or the controls stay dead.
  Disable();
  wxString address;
  {
    // The inner block destroys the prompt before the download begins.
    CEnterURLDialog prompt(this);
    if (!prompt.run(address) || address.empty()) {
      Enable();
      return;
    }
  }
  // Decoding or taking over the picture may throw: that is a failed
  // download too, and the dialog must come back.
  bool taken = false;
  try {
    const wxImage image = downloadImage(this, address);
    if (image.IsOk()) {
      setImage(wxBitmap(image), false);
      taken = true;
    }
  } catch (...) {
    taken = false;
  }
  if (!taken) {
    CSkinManager::getInstance()->showMessageBox(
        this,
        translateText("graphics.components.CAcquireImageDialog.CouldntReceiveImage",
                      "Image could not be loaded from the given location."),
        translateText("graphics.components.CAcquireImageDialog.Error", "Error"), wxOK);
  }
  Enable();
}

void CAcquireImageDialog::onHelp(wxCommandEvent&) { CApp::getInstance()->showHelp("graphics_acquire_image"); }

// A running scan is signalled first: its loop is nested in the modal one and has to end before
// ShowModal can return to run.
void CAcquireImageDialog::onReady(wxCommandEvent&) {
  if (scanStop) scanStop->set();
  EndModal(wxID_OK);
}

void CAcquireImageDialog::onCancel(wxCommandEvent&) {
  if (scanStop) scanStop->set();
  EndModal(wxID_CANCEL);
}

void CAcquireImageDialog::onUpdateReady(wxUpdateUIEvent& event) { event.Enable(hasImage()); }

// Returns a pointer to currentImage or result, so it holds only while the dialog lives and that
// bitmap is not replaced; a caller that needs the picture longer has to copy it. Null when no
// image was taken.
const wxBitmap* CAcquireImageDialog::takeResult() {
  if (!hasImage() || !cropArea || !imageElement) return nullptr;
  CRectD crop = cropArea->getBoundingRect();
  const CRectD image = imageElement->getBoundingRect();
  // From here on the crop counts from the image's upper left corner, as the bitmap's pixels do: a
  // crop at 30,20 over an image at 10,10 would start at pixel 20,10.
  crop.x -= image.x;
  crop.y -= image.y;
  const wxBitmap* chosen = &currentImage;
  // Fractions are dropped before comparing, so a crop 800.4 wide counts as the full width of an
  // 800 pixel bitmap. When both sides match, the bitmap is returned uncut.
  if (int(crop.width) != currentImage.GetWidth() || int(crop.height) != currentImage.GetHeight()) {
    if (result.IsOk()) return &result;
    wxRect cut(int(crop.x), int(crop.y), int(crop.width), int(crop.height));
    // GetSubImage needs a rectangle inside the image, so a crop that sticks out is clipped: 20
    // pixels from x 790 on a bitmap 800 wide leave 10.
    cut.Intersect(wxRect(currentImage.GetSize()));
    result = wxBitmap(currentImage.ConvertToImage().GetSubImage(cut));
    chosen = &result;
  }
  if (!fromRecent) CRecentImagesManager::getInstance()->add(*chosen);
  return chosen;
}

// The result is taken only for wxID_OK, which onReady passes to EndModal; any other end gives
// null. The signal is set once more afterwards for a dialog that was closed without its button
// handlers.
const wxBitmap* CAcquireImageDialog::run() {
  SetSize(wxutil::scaleByDpi(600), wxutil::scaleByDpi(450));
  CentreOnParent(wxBOTH);
  Layout();
  const wxBitmap* chosen = ShowModal() == wxID_OK ? takeResult() : nullptr;
  if (scanStop) scanStop->set();
  return chosen;
}

} // namespace graphics::components
