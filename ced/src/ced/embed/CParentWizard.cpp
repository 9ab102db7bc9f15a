#include "ced/embed/CParentWizard.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/nativewin.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include "ced/app/CApp.h"
#include "ced/disc/CAnvil.h"
#include "ced/document/CProject.h"
#include "ced/embed/HostDialogs.h"
#include "ced/embed/IParentApplication.h"
#include "ced/embed/IParentFrame.h"
#include "ced/embed/PlugKeyboard.h"
#include "ced/skin/CSkinManager.h"
#include "ced/text/Texts.h"
#include "ced/wizard/core/CWhatNextPanel.h"
#include "ced/wizard/core/DiscQuestion.h"
#include "ced/wizard/core/WizardResources.h"
#include "ced/wizard/pages/PageMakers.h"
#include "ced/wizard/core/CWizardPage.h"
#include "graphics/window/Menus.h"
#include "graphics/components/modal/CEventRedirector.h"
#include "graphics/skin/CSkinManager.h"
#include "wxutil/AppGuards.h"
#include "wxutil/Bitmaps.h"

namespace ced {

namespace {

constexpr int ToolBarIconSize = 16;
constexpr int MaxAccelerators = 100;

// Where a widget lies inside the top of its chain.
wxRect placeIn(GtkWidget* widget, GtkWidget* top) {
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  int x = 0, y = 0;
  if (widget != top) gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
  return wxRect(x, y, std::max(allocation.width, 1), std::max(allocation.height, 1));
}

} // namespace

// Commands, update-UI, keys and check boxes that reach the editor frame go
// to the shown page first, as the stand-alone editor frame sends them.
class CParentWizard::CPageRedirect : public wxEvtHandler {
public:
  bool ProcessEvent(wxEvent& event) override {
    if (wxWindow* page = target.get())
      if (redirector.redirect(event, page->GetEventHandler())) return true;
    return wxEvtHandler::ProcessEvent(event);
  }
  wxWeakRef<wxWindow> target;

private:
  graphics::components::CEventRedirector redirector;
};

CParentWizard::CParentWizard(IParentApplication* application, int32_t mode)
    : CWindowWizard(mode), parentApplication(application), application(CApp::getInstance()) {}

CParentWizard::~CParentWizard() {
  if (attachedToHost) detachFromHost();
  wxutil::removeModalRunListener(this);
  if (application && application->getMainWindow() == editorFrame) application->setMainWindow(nullptr);
}

void CParentWizard::setParentFrame(IParentFrame* frame) {
  auto* host = frame ? static_cast<GtkWidget*>(frame->getWindowHandle()) : nullptr;
  // A null handle gives no chain to build on.
  if (!host) return;
  attachedToHost = true;
  parentFrame = frame;
  hostWidget = host;
  keepDialogsOverTheHost();
  wxutil::addModalRunListener(this);

  // Up to the first window: a plug in a socket of this process has the
  // socket as its parent, yet the chain ends at the plug.
  std::vector<GtkWidget*> widgets;
  for (GtkWidget* widget = host; widget; widget = gtk_widget_get_parent(widget)) {
    widgets.push_back(widget);
    if (GTK_IS_WINDOW(widget)) break;
  }
  GtkWidget* top = widgets.back();
  gtk_widget_realize(top);

  editorFrame = new wxNativeContainerWindow(gtk_widget_get_window(top));
  editorFrame->SetId(EditorFrameId);
  bridgePlugKeyboard(top, editorFrame->GetHandle());
  application->setMainWindow(editorFrame);
  pageRedirect = std::make_unique<CPageRedirect>();
  editorFrame->PushEventHandler(pageRedirect.get());
  editorFrame->Show();
  fitEditorFrame(placeIn(top, top).GetSize());
  if (wxTheApp) wxTheApp->SetTopWindow(editorFrame);
  chain.assign(widgets.size(), nullptr);
  chain.back() = editorFrame;
  // Below the frame a plain window per widget, numbered from the host's.
  wxWindow* parent = editorFrame;
  for (size_t index = widgets.size() - 1; index-- > 0;) {
    const wxRect place = placeIn(widgets[index], widgets[index + 1]);
    auto* wrapper = new wxWindow(parent, EditorFrameId + static_cast<int>(index), place.GetPosition(),
                                 place.GetSize());
    chain[index] = wrapper;
    parent = wrapper;
  }
  hostWindow = chain.front();
  allocationHandler = g_signal_connect(host, "size-allocate", G_CALLBACK(&CParentWizard::onHostAllocation), this);

  outerPanel = new wxWindow(hostWindow, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
  outerPanel->SetBackgroundColour(*wxBLACK);
  outerPanel->Freeze();
  innerPanel = new wxWindow(outerPanel, wxID_ANY);
  innerPanel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

  designNotebook = new wxNotebook(innerPanel, DesignNotebookId, wxDefaultPosition, wxSize(100, 100),
                                  hasOption(0x80) ? wxNB_BOTTOM : 0);
  designNotebook->Hide();
  designNotebook->SetImageList(CSkinManager::getInstance()->getImageList());
  designNotebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CWindowWizard::onDesignTabChanged, this, DesignNotebookId);

  auto* grid = new wxFlexGridSizer(3, 1, 0, 0);
  grid->AddGrowableCol(0);
  grid->AddGrowableRow(2);
  pageSizer = new wxBoxSizer(wxHORIZONTAL);
  toolBar = new wxToolBar(innerPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
  toolBar->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  const int icon = wxutil::scaleByDpi(ToolBarIconSize);
  toolBar->SetToolBitmapSize(wxSize(icon, icon));
  grid->Add(toolBar, 0, wxEXPAND);
  grid->Add(new wxStaticLine(innerPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND);
  grid->Add(pageSizer, 1, wxEXPAND | wxALL, 5);

  targetPage = makeTargetPage(this, innerPanel);
  contentPage = makeContentPage(this, innerPanel);
  printPage = makePrintPage(this, innerPanel);
  if (mode == 1 && loadWizardResources()) {
    whatNextPage = new CWhatNextPanel(innerPanel);
    whatNextPage->Hide();
  }

  updateFrameTitle();
  rebuildPages();
  innerPanel->SetSizer(grid);
  innerPanel->Layout();
  relayout();
  setCurrentPage(0, false);

  editorFrame->Bind(wxEVT_MENU, &CParentWizard::onCommand, this, HelpCommand, SaveCommand);
  outerPanel->Thaw();
  CSkinManager::getInstance()->applySkin(outerPanel);
  CSkinManager::getInstance()->applySkin(innerPanel);
}

void CParentWizard::fitEditorFrame(const wxSize& size) {
  editorFrame->SetSize(size);
  // Inside another window no configure event comes to size the frame's
  // own GTK window: it is sized here.
  GtkWidget* own = editorFrame->GetHandle();
  if (!own) return;
  if (GdkWindow* window = gtk_widget_get_window(own)) gdk_window_move_resize(window, 0, 0, size.x, size.y);
  GtkAllocation allocation{0, 0, size.x, size.y};
  gtk_widget_size_allocate(own, &allocation);
}

void CParentWizard::onHostAllocation(GtkWidget*, void*, void* self) {
  auto* wizard = static_cast<CParentWizard*>(self);
  // GTK's C frames let no exception through.
  wxutil::runGuarded("covereditor", [wizard] {
    wizard->relayout();
    wizard->updateNavigation();
  });
}

void CParentWizard::relayout() {
  if (!attachedToHost || !hostWidget || !outerPanel) return;
  // Until the host gives its widget a place, GTK holds it at 1 x 1: laid
  // out into that, the tool bar would get less room than its own border.
  // The host's allocation lays the pages out.
  GtkAllocation given;
  gtk_widget_get_allocation(hostWidget, &given);
  if (given.width <= 1 || given.height <= 1) return;
  GtkWidget* top = hostWidget;
  while (!GTK_IS_WINDOW(top) && gtk_widget_get_parent(top)) top = gtk_widget_get_parent(top);
  fitEditorFrame(placeIn(top, top).GetSize());
  GtkWidget* widget = hostWidget;
  for (size_t index = 0; index + 1 < chain.size(); ++index, widget = gtk_widget_get_parent(widget)) {
    chain[index]->SetSize(placeIn(widget, gtk_widget_get_parent(widget)));
  }
  const wxSize size = placeIn(hostWidget, hostWidget).GetSize();
  outerPanel->SetSize(0, 0, size.x, size.y);
  innerPanel->SetSize(0, 0, size.x, size.y);
  innerPanel->Layout();
}

void CParentWizard::onCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
  case HelpCommand: showCurrentPageHelp(); break;
  case OpenCommand: postRequest(RequestOpenProject); break;
  case NewCommand: postRequest(RequestNewProject); break;
  case SaveCommand:
    if (project->getPath().empty()) {
      saveProjectAs();
    } else {
      saveProject();
    }
    break;
  default: event.Skip();
  }
}

void CParentWizard::forgetFrameClocks(GtkWidget* host) {
  // wx ties a top-level window to the frame clock of its GTK window at
  // realize and never lets go. Inside the host that clock is the plug's or,
  // with a socket of the same program, the host window's: it outlives the
  // frame, whose handlers it would call at its next layout.
  auto* frame = static_cast<wxWindow*>(editorFrame);
  std::vector<GdkFrameClock*> clocks;
  for (GtkWidget* widget : {editorFrame->GetHandle(), host}) {
    GdkFrameClock* clock = widget ? gtk_widget_get_frame_clock(widget) : nullptr;
    if (clock && std::find(clocks.begin(), clocks.end(), clock) == clocks.end()) clocks.push_back(clock);
  }
  for (GdkFrameClock* clock : clocks) g_signal_handlers_disconnect_by_data(clock, frame);
}

void CParentWizard::detachFromHost() {
  if (!attachedToHost) return;
  wxutil::removeModalRunListener(this);
  frozenAtRuns.clear();
  if (wxTheApp && wxTheApp->GetTopWindow() == editorFrame) wxTheApp->SetTopWindow(nullptr);
  if (hostWidget && allocationHandler) g_signal_handler_disconnect(hostWidget, allocationHandler);
  allocationHandler = 0;
  GtkWidget* host = hostWidget;
  hostWidget = nullptr;
  setCurrentPageWindow(nullptr);
  // The pages go with their panels; the wizard keeps no pointer to them.
  clearPages();
  targetPage = contentPage = printPage = whatNextPage = nullptr;
  designPages.fill(nullptr);
  designNotebook = nullptr;
  toolBar = nullptr;
  pageSizer = nullptr;
  currentIndex = -1;
  // The frame deletes the wrappers and panels below it; the host's own
  // widgets stay.
  if (application && application->getMainWindow() == editorFrame) application->setMainWindow(nullptr);
  forgetFrameClocks(host);
  editorFrame->PopEventHandler();
  pageRedirect.reset();
  delete editorFrame;
  editorFrame = nullptr;
  hostWindow = outerPanel = innerPanel = nullptr;
  chain.clear();
  parentFrame = nullptr;
  frameTitle.clear();
  attachedToHost = false;
}

void CParentWizard::setCurrentPageWindow(CWizardPage* page) {
  if (pageRedirect) pageRedirect->target = page;
}

void CParentWizard::updateNavigation() {
  CWindowWizard::updateNavigation();
  showPageHint();
}

void CParentWizard::reportProjectToHost() {
  if (!parentApplication) return;
  parentApplication->setProjectFileName(fromWxString(project->getPath()));
  parentApplication->setModified(false);
}

void CParentWizard::showNotice(const wxString& text) {
  if (parentApplication) parentApplication->showNotice(fromWxString(text));
}

void CParentWizard::pageStateChanged() {
  CWindowWizard::pageStateChanged();
  if (parentFrame) parentFrame->navigationChanged();
}

bool CParentWizard::setCurrentPage(int32_t index, bool force) {
  if (outerPanel) outerPanel->Freeze();
  const bool changed = CWindowWizard::setCurrentPage(index, force);
  // The page's tools may have changed the tool bar's height.
  if (innerPanel) innerPanel->Layout();
  if (CWizardPageInfo* info = getPageInfo(currentIndex); info && parentFrame) {
    parentFrame->setPageTitle(fromWxString(info->title));
    parentFrame->setPageDescription(fromWxString(info->subtitle));
    parentFrame->navigationChanged();
  }
  if (outerPanel) outerPanel->Thaw();
  return changed;
}

void CParentWizard::modalRunBegins(int32_t runs) {
  // A page change freezes the panels; a page that asks while it is left or
  // entered runs its message box within that freeze, and the editor's area
  // would stay undrawn under it. The panels are drawn while the run goes on
  // and frozen again after it.
  int frozen = 0;
  for (; outerPanel && outerPanel->IsFrozen(); ++frozen) outerPanel->Thaw();
  frozenAtRuns.push_back(frozen);
  if (parentFrame) parentFrame->modalRunBegins(runs);
}

void CParentWizard::modalRunEnds(int32_t runs) {
  if (parentFrame) parentFrame->modalRunEnds(runs);
  // A run that began before this wizard listened froze nothing of it.
  if (frozenAtRuns.empty()) return;
  for (int frozen = frozenAtRuns.back(); outerPanel && frozen > 0; --frozen) outerPanel->Freeze();
  frozenAtRuns.pop_back();
}

bool CParentWizard::returnToMainMenu() {
  if (askSaveChanges() && parentFrame) parentFrame->requestClose();
  return true;
}

void CParentWizard::setModified(bool modified) {
  CWindowWizard::setModified(modified);
  if (parentApplication) parentApplication->setModified(modified);
}

bool CParentWizard::newProject(bool discard) {
  const bool done = CWindowWizard::newProject(discard);
  if (done) reportProjectToHost();
  return done;
}

bool CParentWizard::newProjectFromCoverFile(const wxString& file) {
  const bool done = CWindowWizard::newProjectFromCoverFile(file);
  if (done) reportProjectToHost();
  return done;
}

bool CParentWizard::openProjectFile(const wxString& file) {
  const bool done = CWindowWizard::openProjectFile(file);
  if (done) reportProjectToHost();
  return done;
}

bool CParentWizard::saveProjectFile(const wxString& file, bool rememberPath) {
  const bool done = CWindowWizard::saveProjectFile(file, rememberPath);
  if (done) reportProjectToHost();
  return done;
}

bool CParentWizard::saveProject() {
  const bool done = CWindowWizard::saveProject();
  if (done) reportProjectToHost();
  return done;
}

bool CParentWizard::askSaveChanges() { return mode == 2 || CWindowWizard::askSaveChanges(); }

wxWindow* CParentWizard::getFrameWindow() { return editorFrame; }

veko::P<IDisc> CParentWizard::getDisc() {
  if (parentApplication && parentApplication->hasDefaultDrive()) {
    // The host's drive, without a dialog or a question.
    const veko::String path = parentApplication->getDefaultDrivePath();
    if (path.isEmpty()) return nullptr;
    veko::P<IDrive> drive = getDiscAccess()->findDrive(toWxString(path));
    return drive ? drive->openDisc() : nullptr;
  }
  return askForDisc(getDiscAccess(), editorFrame);
}

IDiscAccess* CParentWizard::getDiscAccess() { return CAnvil::getInstance().get(); }

void CParentWizard::setBackgroundColour(const wxColour& colour) {
  CWindowWizard::setBackgroundColour(colour);
  if (innerPanel) {
    innerPanel->SetBackgroundColour(colour);
    CWizardPage::followBackground(innerPanel, colour);
  }
}

void CParentWizard::updateFrameTitle() {
  wxString name = wxFileName(project->getPath()).GetName();
  if (name.empty()) name = translateText("ced.CParentWizard.unnamed", "unnamed");
  if (project->isModified()) name += translateText("ced.CParentWizard.ChangedSign", " *");
  const wxString title =
      graphics::replacePlaceholders2(translateText("ced.CFrameWizard.FrameLabel", "%APPNAME% [%PROJECTFILE%]"),
                                     "APPNAME", wxTheApp ? wxTheApp->GetAppName() : wxString(), "PROJECTFILE", name);
  // The page change repeats the title; the host hears each change once.
  if (!parentFrame || title == frameTitle) return;
  frameTitle = title;
  parentFrame->setFrameTitle(fromWxString(title));
}

void CParentWizard::addWizardAccelerators(std::vector<wxAcceleratorEntry>& entries) {
  CWindowWizard::addWizardAccelerators(entries);
  entries.emplace_back(wxACCEL_NORMAL, WXK_F1, HelpCommand);
}

void CParentWizard::updateAccelerators() {
  if (!editorFrame) return;
  std::vector<wxAcceleratorEntry> entries;
  if (CWizardPage* page = getCurrentPage()) page->addAccelerators(entries);
  addWizardAccelerators(entries);
  if (entries.size() > MaxAccelerators) entries.resize(MaxAccelerators);
  const wxAcceleratorTable table(static_cast<int>(entries.size()), entries.data());
  editorFrame->SetAcceleratorTable(table);
  if (hostWindow && hostWindow != editorFrame) hostWindow->SetAcceleratorTable(table);
}

void CParentWizard::showHelp(const wxString& topic) {
  if (parentApplication) parentApplication->showHelp(fromWxString(topic));
}

} // namespace ced
