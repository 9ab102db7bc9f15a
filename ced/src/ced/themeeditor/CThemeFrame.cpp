#include "ced/themeeditor/CThemeFrame.h"

#include <algorithm>

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include "ced/app/SaveFailure.h"
#include "ced/dialog/CStatusFrame.h"
#include "ced/dialog/DialogSupport.h"
#include "ced/dialog/FileDialogs.h"
#include "ced/document/CThemeManager.h"
#include "ced/skin/CSkinManager.h"
#include "ced/text/Texts.h"
#include "ced/themeeditor/IThemeEditorHost.h"
#include "graphics/components/editor/CEditor.h"
#include "graphics/components/view/CView.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/model/CGraphicContainer.h"
#include "graphics/skin/CSkinManager.h"
#include "wxutil/AppIcon.h"

namespace ced {

namespace {

// The frame's own requests, told apart from menu commands of the same ids.
const wxEventType ThemeFrameRequest = wxNewEventType();

constexpr int OpenCommand = 11500;
constexpr int NewCommand = 11501;
constexpr int SaveCommand = 11502;
constexpr int SaveAsCommand = 11503;
constexpr int OverlayColourId = 12;

// The small window shown while a theme is read or written.
class CThemeStatus {
public:
  CThemeStatus(wxWindow* mainWindow, wxWindow* fallbackParent, const char* picture, const wxString& text) {
    window = new CStatusFrame(mainWindow ? mainWindow : fallbackParent, false, false);
    const wxBitmap bitmap = skinPicture(picture);
    if (bitmap.IsOk()) window->setStatusBitmap(bitmap);
    window->setStatusText(text);
    window->Centre(wxBOTH);
    window->Show();
  }
  ~CThemeStatus() { window->Destroy(); }
  CThemeStatus(const CThemeStatus&) = delete;
  CThemeStatus& operator=(const CThemeStatus&) = delete;

private:
  CStatusFrame* window;
};

} // namespace

CThemeFrame::CEvent::CEvent(int id, const wxFileName& file) : wxCommandEvent(ThemeFrameRequest, id), file(file) {}

wxBEGIN_EVENT_TABLE(CThemeFrame, wxFrame)
  EVT_MENU(OpenCommand, CThemeFrame::onOpen)
  EVT_MENU(NewCommand, CThemeFrame::onNew)
  EVT_MENU(SaveCommand, CThemeFrame::onSave)
  EVT_MENU(wxID_EXIT, CThemeFrame::onExit)
  EVT_MENU(SaveAsCommand, CThemeFrame::onSaveAs)
  EVT_MENU(CThemeFrame::ShowContentIdsId, CThemeFrame::onShowContentIds)
  EVT_BUTTON(XRCID("LoadThumbnailButton"), CThemeFrame::onLoadThumbnail)
  EVT_BUTTON(XRCID("ClearThumbnailButton"), CThemeFrame::onClearThumbnail)
  EVT_CLOSE(CThemeFrame::onClose)
wxEND_EVENT_TABLE()

CThemeFrame::CThemeFrame(IThemeEditorHost& host, IWizard* owner, wxWindow* parent, DesignPageMaker maker)
    : CDesignSetEditor(this, "ced.CThemeFrame", host), owner(owner), makeDesignPage(std::move(maker)) {
  loadLayout(parent, NewCommand, OpenCommand, SaveCommand, toolBar, notebook);
  makeMenuBar();
  wxutil::createAppIconBundle(this);
  Centre(wxBOTH);
  // wx would map the frame first at the size of its decorations alone, to
  // learn them, and GTK would then allocate the tool bar and the notebooks
  // inside at a pixel or none, which it reports as negative sizes.
  m_deferShow = false;
  newTheme();
  Bind(wxEVT_MENU, &CThemeFrame::openFromDatabase, this, FirstDatabaseId, LastDatabaseId);
  skinWindow(this);
  SendSizeEvent();
}

CThemeFrame::~CThemeFrame() {
  // The pages go with the notebook; nothing may reach them from here on.
  designPanels.clear();
  notebook = nullptr;
}

void CThemeFrame::makeMenuBar() {
  menuBar = new wxMenuBar;
  auto* file = fileMenu = new wxMenu;
  fillDatabaseMenu();
  saveAsItem = new wxMenuItem(file, SaveAsCommand, translateText("ced.CThemeFrame.SaveAs", "Save theme as"));
  const wxBitmap saveAsPicture = skinPicture("16x16_Save As.png");
  if (saveAsPicture.IsOk()) saveAsItem->SetBitmap(saveAsPicture);
  file->Append(saveAsItem);
  file->AppendSeparator();
  auto* close = new wxMenuItem(file, wxID_EXIT, translateText("ced.CThemeFrame.Close", "Close") + "\tAlt+F4");
  const wxBitmap exitPicture = skinPicture("16x16_Exit.png");
  if (exitPicture.IsOk()) close->SetBitmap(exitPicture);
  file->Append(close);
  menuBar->Append(file, translateText("ced.CThemeFrame.File", "&File"));
  SetMenuBar(menuBar);
  updateControls();
}

bool CThemeFrame::ProcessEvent(wxEvent& event) {
  if (event.GetEventType() == ThemeFrameRequest) {
    switch (event.GetId()) {
    case RequestOpenDialog:
      openThemeDialog();
      return true;
    case RequestNewTheme:
      newTheme();
      return true;
    case RequestOpenFile:
      openThemeFile(static_cast<CEvent&>(event).getFile());
      return true;
    default:
      break;
    }
  }
  if (!loading && notebook && !designPanels.empty()) {
    if (IThemeDesignPage* page = getCurrentDesignPanel()) {
      if (redirector.redirect(event, page->getWindow()->GetEventHandler())) return true;
    } else if (event.GetEventType() == wxEVT_UPDATE_UI && isDesignCommand(event.GetId())) {
      // The general tab has no design: the design pages' commands in the
      // menus and tools have nothing to act on there.
      static_cast<wxUpdateUIEvent&>(event).Enable(false);
      return true;
    }
  }
  return wxFrame::ProcessEvent(event);
}

bool CThemeFrame::isDesignCommand(int id) {
  using namespace graphics::components;
  return (id >= CmdActivateContextControl && id <= CmdAcquireBackground) || (id >= ViewZoomIn && id <= ViewZoomAll);
}

IThemeDesignPage* CThemeFrame::getCurrentDesignPanel() const {
  if (!notebook) return nullptr;
  const int selection = notebook->GetSelection();
  if (selection < 1 || size_t(selection) > designPanels.size()) return nullptr;
  return designPanels[size_t(selection - 1)];
}

void CThemeFrame::fillDatabaseMenu() {
  std::vector<wxString> names;
  if (const veko::P<CThemeManager> manager = CThemeManager::getApplicationManager())
    for (int i = 0; i < manager->getThemeCount(); ++i) names.push_back(manager->getTheme(i)->getName());
  CDesignSetEditor::fillDatabaseMenu(fileMenu, names);
}

void CThemeFrame::themeSaved() {
  if (const veko::P<CThemeManager> manager = CThemeManager::getApplicationManager()) manager->reload();
  fillDatabaseMenu();
}

void CThemeFrame::postRequest(int id, const wxFileName& file) {
  CEvent request(id, file);
  AddPendingEvent(request);
}

wxString CThemeFrame::themeWildcard() {
  wxString wildcard = "%THEMEFILE% (%FILEEXTENSIONS%)|%FILEEXTENSIONS%";
  graphics::replacePlaceholder(wildcard, "FILEEXTENSIONS", "*.cedtheme");
  graphics::replacePlaceholder(wildcard, "THEMEFILE", translateText("ced.CThemeFrame.ThemeFile", "Theme file"));
  return wildcard;
}

wxString CThemeFrame::chooseFile(const wxString& caption, const wxString& wildcard, const wxFileName& folder,
                                 long style) {
  return ced::chooseFile(this, caption, folder, wildcard, style);
}

bool CThemeFrame::newTheme() { return startNewSet(); }

void CThemeFrame::replaceWithNewSet() { theme = createTheme(); }

void CThemeFrame::showSet() {
  updateTitle();
  rebuildTabs();
  updateControls();
}

void CThemeFrame::openFromDatabase(wxCommandEvent& event) {
  const veko::P<CThemeManager> manager = CThemeManager::getApplicationManager();
  const int index = event.GetId() - FirstDatabaseId;
  if (!manager || index < 0 || index >= manager->getThemeCount()) return;
  postRequest(RequestOpenFile, manager->getTheme(index)->getFileName());
}

void CThemeFrame::onThemeModified() {
  if (!theme) return;
  theme->setModified(true);
  updateTitle();
}

bool CThemeFrame::openThemeDialog() {
  const wxString path = chooseFile(translateText("ced.CThemeFrame.OpenDialog", "Open theme"), themeWildcard(),
                                   getHost().getThemesFolder(), wxFD_OPEN);
  return !path.empty() && openThemeFile(wxFileName(path));
}

bool CThemeFrame::openThemeFile(const wxFileName& file) {
  if (!askSaveChanges()) return false;
  CThemeStatus status(getHost().getMainWindow(), this, "24x24_Open.png",
                      translateText("ced.CThemeFrame.OpenTheme", "Open theme"));
  const veko::P<CTheme> loaded = createTheme();
  if (!loaded->load(file.GetFullPath(), nullptr, false)) return false;
  loading = true;
  theme = loaded;
  theme->setModified(false);
  showSet();
  loading = false;
  return true;
}

bool CThemeFrame::saveTheme() {
  if (!theme || !theme->checkExact()) return false;
  const wxString path = theme->getFileName().GetFullPath();
  const wxString failure = trySave(path, [&] { theme->save(path); });
  // A failed save keeps the theme open and modified.
  if (!failure.empty()) {
    showSaveFailure(this, failure);
    return false;
  }
  theme->setModified(false);
  updateTitle();
  themeSaved();
  return true;
}

bool CThemeFrame::saveThemeAs() {
  // The shipped themes' folder is the program's: the user's go to the user's own.
  const wxFileName folder = getHost().getOwnThemesFolder();
  const wxString path = chooseFile(translateText("ced.CThemeFrame.SaveDialog", "Save theme"), themeWildcard(),
                                   folder, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (path.empty()) return false;
  return saveThemeToFile(wxFileName(path));
}

bool CThemeFrame::saveThemeToFile(const wxFileName& file) {
  if (!theme) return false;
  wxString failure;
  {
    CThemeStatus status(getHost().getMainWindow(), this, "24x24_Save.png",
                        translateText("ced.CThemeFrame.SaveTheme", "Save theme"));
    failure = trySave(file.GetFullPath(), [&] { theme->save(file.GetFullPath()); });
  }
  if (!failure.empty()) {
    showSaveFailure(this, failure);
    return false;
  }
  theme->setModified(false);
  updateTitle();
  updateControls();
  themeSaved();
  return true;
}

void CThemeFrame::updateTitle() {
  wxString name = hasFileName() ? theme->getFileName().GetFullName() : translateText("ced.CThemeFrame.Unnamed", "unnamed");
  if (theme && theme->isModified()) name += "*";
  SetLabel(graphics::replacePlaceholder1(translateText("ced.CThemeFrame.Title", "Theme Editor [%FILENAME%]"),
                                         "FILENAME", name));
}

void CThemeFrame::updateControls() {
  for (IThemeDesignPage* page : designPanels) page->update();
  // A theme without a file yet is saved as one, too.
  if (saveAsItem) saveAsItem->Enable(bool(theme));
}

void CThemeFrame::rebuildTabs() {
  if (!notebook) return;
  notebook->Hide();
  designPanels.clear();
  notebook->DeleteAllPages();
  generalPanel = nullptr;
  thumbnailView = nullptr;
  if (theme) {
    generalPanel = wxXmlResource::Get()->LoadPanel(notebook, "ced.ThemeFrameGeneralPanel");
    if (generalPanel) {
      thumbnailView = dynamic_cast<graphics::components::CView*>(generalPanel->FindWindow(XRCID("View")));
      notebook->AddPage(generalPanel, translateText("ced.CThemeFrame.GeneralSettings", "General"), false);
    }
    for (int i = 0; i < theme->getItemCount(); ++i) {
      const veko::P<CThemeItem> item = theme->getItem(i);
      IThemeDesignPage* page = makeDesignPage(owner, notebook);
      page->setIndex(i);
      page->initialise();
      page->setItem(item.get());
      page->setChangeListener([this] { onThemeModified(); });
      if (firstTabs) {
        // Menus and tools of the design pages are added once per frame.
        page->addMenus(menuBar);
        page->addToolBarTools(toolBar);
        if (wxMenu* menu = page->getMenu())
          menu->Append(ShowContentIdsId, translateText("ced.CThemeFrame.ShowContentIds", "Show content Id(s)"));
        if (toolBar) toolBar->Realize();
        firstTabs = false;
      }
      notebook->AddPage(page->getWindow(), item->getDescription(), false, item->getItemType());
      designPanels.push_back(page);
    }
    if (generalPanel) skinWindow(generalPanel);
    showThumbnail();
  }
  notebook->Show();
  if (wxWindow* holder = notebook->GetParent()) holder->Layout();
  notebook->Layout();
}

void CThemeFrame::showThumbnail() {
  if (!thumbnailView || !theme) return;
  if (const wxBitmap* thumbnail = theme->getThumbnail()) {
    thumbnailView->setOverlayText(wxString());
    veko::P<graphics::CGraphicDocument> document;
    graphics::createGraphicDocument(document);
    auto image = veko::makeP<graphics::CGraphicImage>();
    image->setSize(graphics::CPointD(500, 500));
    image->setBitmap(*thumbnail);
    image->fitSizeToBitmap();
    image->setTopLeft(0, 0);
    document->addElement(image.get());
    thumbnailView->setDocument(document.get());
  } else {
    thumbnailView->setDocument(nullptr);
    thumbnailView->setOverlayTextColour(getHost().getSkinManager()->getColour(OverlayColourId));
    thumbnailView->setOverlayText(translateText("ced.CThemeFrame.NoThumbnailSelected", "<No thumbnail selected>"));
  }
}

void CThemeFrame::loadThumbnailFile(const wxString& path) {
  if (!theme) return;
  wxBitmap picture(path, wxBITMAP_TYPE_ANY);
  if (picture.IsOk() && picture.GetWidth() == ThumbnailWidth && picture.GetHeight() == ThumbnailHeight) {
    theme->setThumbnail(picture);
    showThumbnail();
    theme->setModified(true);
    updateTitle();
    return;
  }
  getHost().showMessageBox(this,
                           translateText("ced.CThemeFrame.InvalidThumbSize", "The size of the thumbnail is not valid."),
                           translateText("ced.Error.Title", "Error"), wxOK);
}

void CThemeFrame::clearThumbnail() {
  if (!theme) return;
  theme->clearThumbnail();
  theme->setModified(true);
  updateTitle();
  showThumbnail();
}

void CThemeFrame::onNew(wxCommandEvent&) { postRequest(RequestNewTheme); }
void CThemeFrame::onOpen(wxCommandEvent&) { postRequest(RequestOpenDialog); }
void CThemeFrame::onSave(wxCommandEvent&) { saveChanges(); }
void CThemeFrame::onSaveAs(wxCommandEvent&) { saveThemeAs(); }
void CThemeFrame::onExit(wxCommandEvent&) { Close(); }

void CThemeFrame::onShowContentIds(wxCommandEvent&) {
  for (IThemeDesignPage* page : designPanels) page->setShowingContentIds(!page->isShowingContentIds());
}

void CThemeFrame::onLoadThumbnail(wxCommandEvent&) {
  wxString wildcard = "%IMAGEFILES% (%FILEXTENSIONS%)|%FILEXTENSIONS%";
  graphics::replacePlaceholder(wildcard, "FILEXTENSIONS", wxImage::GetImageExtWildcard());
  graphics::replacePlaceholder(wildcard, "IMAGEFILES", translateText("ced.CThemeFrame.ImageFiles", "Image files"));
  const wxString path = chooseFile(translateText("ced.CThemeFrame.OpenDialog.Thumbnail", "Open thumbnail"), wildcard,
                                   getHost().getImagesFolder(), wxFD_OPEN);
  if (!path.empty()) loadThumbnailFile(path);
}

void CThemeFrame::onClearThumbnail(wxCommandEvent&) { clearThumbnail(); }

void CThemeFrame::onClose(wxCloseEvent& event) { closeUnlessKept(event); }

} // namespace ced
