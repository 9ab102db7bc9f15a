/*
 * Keeps one template open in a window with a notebook page per item, and loads and saves it. The
 * commands for opening and creating are not carried out in their handlers but posted back to the
 * frame as requests, which ProcessEvent picks out first. Other events go to the selected page and
 * reach the frame only if the page leaves them. A loaded template is shown through showSet, which
 * rebuilds the pages; their change hubs lead back to onTemplateModified, which sets the modified
 * flag and the title's star.
 */
#include "ced/themepages/CTemplateFrame.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>

#include "ced/app/CApp.h"
#include "ced/dialog/DialogSupport.h"
#include "ced/dialog/FileDialogs.h"
#include "ced/document/CTemplateManager.h"
#include "ced/text/Texts.h"
#include "ced/themepages/CBusyStatus.h"
#include "ced/themepages/CEditorPanelSetItems.h"
#include "ced/wizard/core/CWizard.h"
#include "graphics/window/Menus.h"
#include "veko/errors/CException.h"
#include "wxutil/AppIcon.h"

namespace ced {

namespace {

// The frame's own requests, told apart from menu commands of the same ids.
const wxEventType TemplateFrameRequest = wxNewEventType();

} // namespace

wxString templateFileWildcard() {
  wxString wildcard = "%TEMPLATEFILE% (%FILEEXTENSIONS%)|%FILEEXTENSIONS%";
  graphics::replacePlaceholder(wildcard, "FILEEXTENSIONS", "*.cedtpl");
  graphics::replacePlaceholder(wildcard, "TEMPLATEFILE", translateText("ced.CTemplateFrame.TemplateFile", "Template file"));
  return wildcard;
}

CTemplateFrame::CEvent::CEvent(int id, const wxFileName& file) : wxCommandEvent(TemplateFrameRequest, id), file(file) {}

// ProcessEvent offers these commands to the selected page before this table sees them. The id
// range of the database menu is bound in the constructor instead.
wxBEGIN_EVENT_TABLE(CTemplateFrame, graphics::components::CModalFrame)
  EVT_MENU(CTemplateFrame::HelpId, CTemplateFrame::onHelp)
  EVT_MENU(CTemplateFrame::OpenCommand, CTemplateFrame::onOpen)
  EVT_MENU(CTemplateFrame::NewCommand, CTemplateFrame::onNew)
  EVT_MENU(CTemplateFrame::SaveCommand, CTemplateFrame::onSave)
  EVT_MENU(wxID_EXIT, CTemplateFrame::onExit)
  EVT_MENU(CTemplateFrame::SaveAsCommand, CTemplateFrame::onSaveAs)
  EVT_MENU(CTemplateFrame::ShowContentIdsId, CTemplateFrame::onShowContentIds)
  EVT_CLOSE(CTemplateFrame::onClose)
wxEND_EVENT_TABLE()

CTemplateFrame::CTemplateFrame(IWizard* wizard, wxWindow* parent)
    : CDesignSetEditor(this, "ced.CTemplateFrame", *CApp::getInstance()), wizard(wizard) {
  // The order matters: loadLayout supplies the tool bar and the notebook, createMenus the menu
  // bar, and newTemplate then builds the first pages, which add their menus and tools to both
  // bars.
  loadLayout(parent, NewCommand, OpenCommand, SaveCommand, toolBar, notebook);
  createMenus();
  wxAcceleratorEntry help(wxACCEL_NORMAL, WXK_F1, HelpId);
  SetAcceleratorTable(wxAcceleratorTable(1, &help));
  wxutil::createAppIconBundle(this);
  Centre(wxBOTH);
  newTemplate();
  Bind(wxEVT_MENU, &CTemplateFrame::onOpenFromDatabase, this, FirstDatabaseId, LastDatabaseId);
  skinWindow(this);
  SendSizeEvent();
}

CTemplateFrame::~CTemplateFrame() {
  // The pages go with the notebook; nothing may reach them from here on.
  pages.clear();
  notebook = nullptr;
  templ = nullptr;
}

// fileMenu has to be set before fillDatabaseMenu, which writes into it. There is no template yet,
// so updateMenuState leaves "Save as" disabled here; its next call with a template enables the
// item.
void CTemplateFrame::createMenus() {
  menuBar = new wxMenuBar;
  auto* file = fileMenu = new wxMenu;
  fillDatabaseMenu();
  saveAsItem = graphics::appendMenuItemWithBitmap(file, SaveAsCommand,
                                                  translateText("ced.CTemplateFrame.SaveAs", "Save template as"),
                                                  skinPicture("16x16_Save As.png"));
  file->AppendSeparator();
  graphics::appendMenuItemWithBitmap(file, wxID_EXIT, translateText("ced.CTemplateFrame.Close", "Close") + "\tAlt+F4",
                                     skinPicture("16x16_Exit.png"));
  menuBar->Append(file, translateText("ced.CTemplateFrame.File", "&File"));
  SetMenuBar(menuBar);
  updateMenuState();
}

// Returning true ends the handling of a request here. While rebuilding is set the page is not
// asked, because the notebook can raise events at a time when its pages and the pages list do not
// match.
bool CTemplateFrame::ProcessEvent(wxEvent& event) {
  if (event.GetEventType() == TemplateFrameRequest) {
    switch (event.GetId()) {
    case RequestOpenDialog:
      openTemplateWithDialog();
      return true;
    case RequestNewTemplate:
      newTemplate();
      return true;
    case RequestOpenFile:
      openTemplateFile(static_cast<CEvent&>(event).getFile());
      return true;
    default:
      break;
    }
  }
  if (!rebuilding && notebook && !pages.empty())
    if (CEditorPanelTemplateItem* page = getSelectedPage())
      if (redirector.redirect(event, page->GetEventHandler())) return true;
  return CModalFrame::ProcessEvent(event);
}

// Page i of the notebook is pages[i]. The range test covers an empty notebook, whose selection is
// -1, and the moment in rebuildPages when a page is already in the notebook but not yet in the
// list.
CEditorPanelTemplateItem* CTemplateFrame::getSelectedPage() const {
  if (!notebook) return nullptr;
  const int selection = notebook->GetSelection();
  if (selection < 0 || size_t(selection) >= pages.size()) return nullptr;
  return pages[size_t(selection)];
}

// AddPendingEvent queues a clone, so the local event may go out of scope, and the clone carries
// the file. The delay is needed because opening or creating a template deletes the pages, while
// the command asking for it may have passed through a page's handler that is still on the call
// stack.
void CTemplateFrame::postRequest(int id, const wxFileName& file) {
  CEvent request(id, file);
  AddPendingEvent(request);
}

wxString CTemplateFrame::chooseFile(const wxString& caption, const wxFileName& folder, long style) {
  return ced::chooseFile(this, caption, folder, templateFileWildcard(), style);
}

bool CTemplateFrame::newTemplate() { return startNewSet(); }

void CTemplateFrame::replaceWithNewSet() { templ = createTemplate(); }

void CTemplateFrame::showSet() {
  updateTitle();
  rebuildPages();
  updateMenuState();
}

bool CTemplateFrame::openTemplateWithDialog() {
  const wxString path = chooseFile(translateText("ced.CTemplateFrame.OpenDialog", "Open template"),
                                   CApp::getInstance()->getUserTemplatesFolder(), wxFD_OPEN);
  return !path.empty() && openTemplateFile(wxFileName(path));
}

// Loads into a separate object and swaps it in only on success, so a refusal in askSaveChanges or
// an unreadable file leaves the template and its pages as they were. Both cases return false.
bool CTemplateFrame::openTemplateFile(const wxFileName& file) {
  if (!askSaveChanges()) return false;
  veko::P<CTemplate> loaded = createTemplate();
  {
    CBusyStatus status(this, "24x24_Open.png", translateText("ced.CTemplateFrame.OpenTemplate", "Open template"));
    if (!loaded->load(file.GetFullPath(), nullptr, false)) loaded = nullptr;
  }
  if (!loaded) {
    // The previous template stays; the user hears why nothing changed.
    CApp::getInstance()->showMessageBox(
        wxGetTopLevelParent(this),
        graphics::replacePlaceholder1(
            translateText("ced.CTemplateFrame.OpenFailed", "The template \"%FILENAME%\" could not be read."),
            "FILENAME", file.GetFullName()),
        translateText("ced.Error.Title", "Error"), wxOK | wxICON_ERROR);
    return false;
  }
  templ = loaded;
  // Cleared before showSet, so that the title is drawn without a star.
  templ->setModified(false);
  showSet();
  return true;
}

bool CTemplateFrame::saveTemplate() { return templ && saveTemplateTo(templ->getFileName()); }

bool CTemplateFrame::saveTemplateAs() {
  const wxString path = chooseFile(translateText("ced.CTemplateFrame.SaveDialog", "Save template"),
                                   CApp::getInstance()->getUserTemplatesFolder(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  return !path.empty() && saveTemplateTo(wxFileName(path));
}

// The modified flag is cleared only after save has returned. When save throws the library's
// exception, its text is added below the message and the title keeps its star.
bool CTemplateFrame::saveTemplateTo(const wxFileName& file) {
  if (!templ) return false;
  bool saved = false;
  wxString problem;
  {
    CBusyStatus status(this, "24x24_Save.png", translateText("ced.CTemplateFrame.SaveTemplate", "Save template"));
    status.setText(translateText("ced.CTemplateFrame.UpdateThumbnails", "Update thumbnails"));
    // Runs before save, so that the pictures are renewed by the time the template is written.
    templ->createThumbnails();
    status.setText(translateText("ced.CTemplateFrame.SaveTemplate", "Save template"));
    try {
      templ->save(file.GetFullPath());
      saved = true;
    } catch (const veko::CException& error) {
      problem = toWxString(error.getMessage());
    }
  }
  if (!saved) {
    CApp::getInstance()->showMessageBox(
        wxGetTopLevelParent(this),
        graphics::replacePlaceholder1(
            translateText("ced.CTemplateFrame.SaveFailed", "The template could not be saved to \"%FILENAME%\"."),
            "FILENAME", file.GetFullPath()) +
            (problem.empty() ? wxString() : "\n" + problem),
        translateText("ced.Error.Title", "Error"), wxOK | wxICON_ERROR);
    return false;
  }
  templ->setModified(false);
  updateTitle();
  updateMenuState();
  templateSaved();
  return true;
}

// The names go in by manager index, because onOpenFromDatabase turns the menu id back into that
// index. The call names the base class since this method hides the base's overload of the same
// name.
void CTemplateFrame::fillDatabaseMenu() {
  const veko::P<CTemplateManager> manager = CTemplateManager::getInstance();
  std::vector<wxString> names;
  for (int i = 0; i < manager->getTemplateCount(); ++i) names.push_back(manager->getTemplate(i)->getName());
  CDesignSetEditor::fillDatabaseMenu(fileMenu, names);
}

void CTemplateFrame::templateSaved() {
  // The saved file may be one more of the installed templates.
  CTemplateManager::getInstance()->loadTemplates();
  fillDatabaseMenu();
}

// Builds the pages in item order, which keeps notebook page, pages entry and item index equal. The
// list holds plain pointers to windows owned by the notebook, so it is emptied before
// DeleteAllPages destroys them.
void CTemplateFrame::rebuildPages() {
  if (!notebook || !templ) return;
  rebuilding = true;
  notebook->Hide();
  pages.clear();
  notebook->DeleteAllPages();
  for (int i = 0; i < templ->getItemCount(); ++i) {
    const veko::P<CTemplateItem> item = templ->getItem(i);
    auto* page = new CEditorPanelTemplateItem(DocumentIndex, wizard, notebook);
    page->setItemIndex(i);
    page->initialize();
    page->setItem(item.get());
    // Subscribed after setItem, so that a notification raised while the item is put in does not
    // mark the template as modified.
    page->getChangeHub()->subscribe([this](graphics::components::CNotifyEvent&) { onTemplateModified(); });
    // Happens once per frame: later rebuilds find the menus and tools in place, and ProcessEvent
    // brings their commands to whichever page is selected. A template without items leaves the
    // flag set for the next rebuild.
    if (menusPending) {
      // The first page ever built lends the frame its menus and tools.
      page->addMenus(menuBar);
      page->addToolBarTools(toolBar);
      if (wxMenu* view = page->getViewMenu())
        view->Append(ShowContentIdsId, translateText("ced.CTemplateFrame.ShowContentIds", "Show content Id(s)"));
      auto* help = new wxMenu;
      help->Append(HelpId, translateText("ced.CTemplateFrame.Help", "Help"));
      menuBar->Append(help, translateText("ced.CTemplateFrame.Questionmark", "?"));
      if (toolBar) toolBar->Realize();
      menusPending = false;
    }
    notebook->AddPage(page, item->getDescription(), false, item->getItemType());
    pages.push_back(page);
  }
  notebook->Show();
  if (wxWindow* holder = notebook->GetParent()) holder->Layout();
  notebook->Layout();
  rebuilding = false;
}

// The first page whose format is of the same kind wins; without a match the selection stays as it
// is.
void CTemplateFrame::selectPageForItemFormat(const CSheetItemFormat* format) {
  if (!format || !notebook) return;
  for (size_t i = 0; i < pages.size(); ++i) {
    const veko::P<CTemplateItem> item = pages[i]->getTemplateItem();
    if (item && item->getFormat() && item->getFormat()->isSameKind(*format)) {
      notebook->SetSelection(i);
      return;
    }
  }
}

// In the untranslated text, a changed "Card.cedtpl" gives "Template Editor [Card.cedtpl*]", and a
// changed template without a file gives "Template Editor [unnamed*]".
void CTemplateFrame::updateTitle() {
  wxString name = hasFileName() ? templ->getFileName().GetFullName()
                                : translateText("ced.CTemplateFrame.Unnamed", "unnamed");
  if (templ && templ->isModified()) name += "*";
  SetLabel(graphics::replacePlaceholder1(translateText("ced.CTemplateFrame.Title", "Template Editor [%FILENAME%]"),
                                         "FILENAME", name));
}

void CTemplateFrame::updateMenuState() {
  for (CEditorPanelTemplateItem* page : pages) page->update();
  // A template without a file yet is saved as one, too.
  if (saveAsItem) saveAsItem->Enable(bool(templ));
}

void CTemplateFrame::onTemplateModified() {
  if (!templ) return;
  templ->setModified(true);
  updateTitle();
}

void CTemplateFrame::onOpen(wxCommandEvent&) { postRequest(RequestOpenDialog); }
void CTemplateFrame::onNew(wxCommandEvent&) { postRequest(RequestNewTemplate); }

// Ids count from FirstDatabaseId, so FirstDatabaseId + 2 requests the manager's template at index
// 2, the third one. The range test covers a menu entry whose index the manager's list no longer
// has.
void CTemplateFrame::onOpenFromDatabase(wxCommandEvent& event) {
  const veko::P<CTemplateManager> manager = CTemplateManager::getInstance();
  const int index = event.GetId() - FirstDatabaseId;
  if (index < 0 || index >= manager->getTemplateCount()) return;
  postRequest(RequestOpenFile, manager->getTemplate(index)->getFileName());
}

void CTemplateFrame::onSave(wxCommandEvent&) { saveChanges(); }

void CTemplateFrame::onSaveAs(wxCommandEvent&) { saveTemplateAs(); }

void CTemplateFrame::onShowContentIds(wxCommandEvent&) {
  for (CEditorPanelTemplateItem* page : pages) page->setShowContentIds(!page->isShowingContentIds());
}

void CTemplateFrame::onHelp(wxCommandEvent&) {
  if (wizard) wizard->showHelp("template_editor");
}

// Close raises the close event, so leaving by the menu passes through onClose just as the window's
// close button does.
void CTemplateFrame::onExit(wxCommandEvent&) { Close(); }

void CTemplateFrame::onClose(wxCloseEvent& event) { closeUnlessKept(event); }

} // namespace ced
