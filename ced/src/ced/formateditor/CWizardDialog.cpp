/*
 * Runs a modal dialog that shows one page at a time and moves between pages with Next, Back, Quit
 * and Help. createControls has to run before runModal, because the layout, the buttons and their
 * ids come from it, and addPage fills the page list that runModal starts on. Page changes go
 * through showPage, which asks the two pages concerned, tells the old one it is left and the new
 * one it is entered, and then swaps them in the page area. The index currentPage is the shared
 * state: the searches for the next and previous page, the button labels and the help topic are
 * worked out from it. Subclasses step in through the virtual hooks, and runModal turns the way the
 * dialog ended into true or false.
 */
#include "ced/formateditor/CWizardDialog.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "ced/formateditor/FormatEditorResources.h"
#include "ced/skin/CSkinManager.h"
#include "ced/text/Texts.h"
#include "ced/wizard/core/CWizardPage.h"
#include "ced/wizard/core/IWizard.h"
#include "veko/errors/CException.h"

namespace ced {

// Only the close event is routed statically. The buttons get their ids when the XRC panel is
// loaded, so createControls binds them at run time.
wxBEGIN_EVENT_TABLE(CWizardDialog, wxDialog)
  EVT_CLOSE(CWizardDialog::onClose)
wxEND_EVENT_TABLE()

CWizardDialog::CWizardDialog(IWizard* helpProvider, wxWindow* parent, wxWindowID id, const wxString& title,
                             const wxPoint& position, const wxSize& size, long style, const wxString& name)
    : wxDialog(parent, id, title, position, size, style, name), help(helpProvider) {}

// Pages are numbered by the order of these calls, starting at 0. The page is hidden at once, since
// it is already a child window and would otherwise show outside the layout; it enters the page
// area's sizer only in showPage. The pointer is used unchecked, so it must not be null.
void CWizardDialog::addPage(CWizardPage* page) {
  page->Hide();
  pages.push_back(page);
}

// Any index outside 0 to count - 1 gives null instead of an error. Callers lean on this:
// currentPage is -1 until a page has been shown, so getCurrentPage is null then, and a search that
// found nothing can pass its -1 on.
CWizardPage* CWizardDialog::getPage(int index) const {
  if (index < 0 || index >= getPageCount()) return nullptr;
  return pages[static_cast<size_t>(index)];
}

// Builds two rows: side controls and page area above, the button panel below. The constructor does
// not call this, as a virtual call from there would not reach a subclass's override.
void CWizardDialog::createControls() {
  // The XRC text must be registered before LoadPanel below can find its panel by name.
  ensureFormatEditorResources();
  auto* top = new wxFlexGridSizer(2, 1, 0, 0);
  top->AddGrowableCol(0);
  // Only the upper row grows, so extra height goes to the page while the buttons keep theirs.
  top->AddGrowableRow(0);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  top->Add(row, 1, wxEXPAND);
  // Called before the page area is added to the row, which puts whatever the hook adds to the left
  // of the pages.
  addSideControls(row);
  pageArea = new wxBoxSizer(wxHORIZONTAL);
  row->Add(pageArea, 1, wxEXPAND | wxALL, 5);

  wxPanel* buttons = wxXmlResource::Get()->LoadPanel(this, "ced.WizardDialogPanel");
  // LoadPanel returns null when the panel cannot be created. Stopping here keeps the lookups below
  // from dereferencing a null panel.
  if (!buttons) throw veko::CError(veko::String::fromUTF8("The wizard dialog's buttons could not be loaded"));
  top->Add(buttons, 0, wxEXPAND);
  // XRCCTRL finds a control by its name attribute, so these four names must match those in the XRC
  // text of FormatEditorResources.cpp. Renaming one there means renaming it here too.
  nextButton = XRCCTRL(*buttons, "NextButton", wxButton);
  backButton = XRCCTRL(*buttons, "PrevButton", wxButton);
  quitButton = XRCCTRL(*buttons, "QuitButton", wxButton);
  helpButton = XRCCTRL(*buttons, "HelpButton", wxButton);
  nextButton->Bind(wxEVT_BUTTON, &CWizardDialog::onNext, this);
  backButton->Bind(wxEVT_BUTTON, &CWizardDialog::onBack, this);
  quitButton->Bind(wxEVT_BUTTON, &CWizardDialog::onQuit, this);
  helpButton->Bind(wxEVT_BUTTON, &CWizardDialog::onHelp, this);
  // F1 reaches the dialog as a menu command of the help button's id.
  Bind(wxEVT_MENU, &CWizardDialog::onHelp, this, helpButton->GetId());

  // From here the dialog owns the top sizer and, through it, the nested ones, so none of them is
  // deleted by hand. The skin is applied last, when the buttons and side controls exist.
  SetSizer(top);
  CSkinManager::getInstance()->applySkin(this);
}

// These four hooks do nothing by default, so a subclass overrides just those it needs.
// CFormatEditorWizard, for one, takes addSideControls and beforePageShown.
void CWizardDialog::addSideControls(wxBoxSizer*) {}
void CWizardDialog::beforePageShown(int) {}
void CWizardDialog::onPageEntered(int) {}
void CWizardDialog::onPageLeft(int) {}

// An index without a page counts as disabled. Both searches below ask this method, so overriding
// it changes which pages Next and Back skip.
bool CWizardDialog::isPageEnabled(int index) {
  CWizardPage* page = getPage(index);
  return page && page->isSelectable();
}

// Looks forward for the nearest enabled page, skipping disabled ones. With four pages, page 1
// shown and page 2 not selectable, the result is 3. Nothing is cached, so a page that becomes
// selectable counts from the next call on. -1 means there is no further page, which onNext takes
// as Finish.
int CWizardDialog::getNextPageIndex() {
  for (int i = currentPage + 1; i < getPageCount(); ++i)
    if (isPageEnabled(i)) return i;
  return -1;
}

// The same search backwards: from page 3 with page 2 not selectable the result is 1. -1 means
// there is nothing to go back to, and updateBackButton then disables Back.
int CWizardDialog::getPrevPageIndex() {
  for (int i = currentPage - 1; i >= 0; --i)
    if (isPageEnabled(i)) return i;
  return -1;
}

bool CWizardDialog::canChangePage(int from, int to) {
  // While no page is shown yet, the change is allowed without asking the page to be entered.
  if (from < 0) return true;
  CWizardPage* leaving = getPage(from);
  CWizardPage* entering = getPage(to);
  // The page being left is asked first; if it refuses, the other page is not asked at all.
  if (leaving && !leaving->canLeave(nullptr, from, to)) return false;
  return !entering || entering->canEnter(nullptr, from, to);
}

// The null check allows a call before createControls has loaded the buttons.
void CWizardDialog::updateBackButton() {
  if (backButton) backButton->Enable(getPrevPageIndex() >= 0);
}

void CWizardDialog::updateButtons() {
  if (!getCurrentPage()) return;
  // Finish appears when no enabled page follows and the wizard has two or more pages. On page 3 of
  // pages 0 to 3 the search gives -1 and the count is 4, so the label is Finish. If page 3 is
  // disabled, Finish already appears on page 2. A wizard with a single page keeps the Next label,
  // though pressing it ends the dialog as well.
  if (getNextPageIndex() < 0 && getPageCount() >= 2)
    nextButton->SetLabel(translateText("ced.CWizardDialog.Finish", "&Finish"));
  else
    nextButton->SetLabel(translateText("ced.CWizardDialog.Next", "&Next >>"));
  // The label in the XRC text is fixed, so it is replaced here by the one from translateText.
  backButton->SetLabel(translateText("ced.CWizardDialog.Prev", "<< &Back"));
  // A new label can need a different button width, so the dialog is laid out again.
  Layout();
}

// Changes the page in a fixed order: permission, leaving steps, new index, entering steps, swap in
// the sizer, button labels. Nothing has been altered when it returns early, so a refused change
// leaves the old page shown and current.
bool CWizardDialog::showPage(int index) {
  // Asking for the current page again counts as success, but none of the hooks run.
  if (index == currentPage) return true;
  if (!getPage(index)) return false;
  if (!canChangePage(currentPage, index)) return false;
  CWizardPage* old = getCurrentPage();
  if (old) {
    // The leaving steps run while currentPage still names the old page, so code called from them
    // sees the index being left.
    old->leaveDialog(this);
    old->beforeHide();
    onPageLeft(currentPage);
  }
  // This has to precede the steps below: getCurrentPage, updateBackButton and updateButtons all
  // work from the new index.
  currentPage = index;
  CWizardPage* page = getCurrentPage();
  // The entering steps, afterShow included, run before page->Show() below, while the old page is
  // still in the page area. Code in them cannot count on the new page being visible or laid out
  // yet.
  page->enterDialog(this);
  page->update();
  page->afterShow();
  onPageEntered(index);
  updateBackButton();
  if (old) {
    old->Hide();
    // Detach takes the page out of the sizer without destroying it, so it stays a child window and
    // can be added again when the user returns. A page left in the sizer could not be added a
    // second time.
    pageArea->Detach(old);
    pageArea->Layout();
  }
  beforePageShown(index);
  pageArea->Add(page, 1, wxEXPAND | wxALL, 5);
  // Fills the controls from their validators' data before the page becomes visible.
  page->TransferDataToWindow();
  page->Show();
  pageArea->Layout();
  Layout();
  // Comes last because the entering steps may have changed which pages are selectable, and with
  // that whether the button reads Next or Finish.
  updateButtons();
  return true;
}

// Needs createControls to have run, since the button pointers are used without a check. ShowModal
// blocks until EndModal is called; only the wxID_OK given by onNext on the last page yields true,
// while Quit and closing the window yield false.
bool CWizardDialog::runModal() {
  wxAcceleratorEntry f1(wxACCEL_NORMAL, WXK_F1, helpButton->GetId());
  wxAcceleratorTable accelerators(1, &f1);
  SetAcceleratorTable(accelerators);
  // Quit has an id from the XRC panel and not wxID_CANCEL, so the dialog must be told that Esc
  // stands for this button.
  SetEscapeId(quitButton->GetId());
  // Sizes settle once every page has been shown.
  for (CWizardPage* page : pages) {
    // Each page is hidden again right away, so the pages do not pile up before the first one is
    // placed in the page area.
    page->Show();
    page->Hide();
  }
  // Starts at page 0 directly, without asking isPageEnabled as Next and Back do.
  showPage(0);
  return ShowModal() == wxID_OK;
}

// Moves to the next enabled page, or ends the dialog when there is none. If showPage is refused,
// the current page stays and the dialog does not end.
void CWizardDialog::onNext(wxCommandEvent&) {
  const int next = getNextPageIndex();
  if (next >= 0) {
    showPage(next);
    return;
  }
  // Finishing does not pass through showPage, so the last page gets its leaving steps here, in the
  // same order as there: leaveDialog, beforeHide, onPageLeft. They run before EndModal, while the
  // dialog is still up.
  if (CWizardPage* page = getCurrentPage()) {
    page->leaveDialog(this);
    page->beforeHide();
  }
  onPageLeft(currentPage);
  EndModal(wxID_OK);
}

// Without an earlier enabled page the index is -1, for which showPage finds no page and changes
// nothing.
void CWizardDialog::onBack(wxCommandEvent&) { showPage(getPrevPageIndex()); }

// Ends the dialog without the leaving steps: leaveDialog, beforeHide and onPageLeft are not called
// for the current page. runModal then returns false.
void CWizardDialog::onQuit(wxCommandEvent&) { EndModal(wxID_CANCEL); }

// Serves both the Help button and F1. The name of the current page selects what is shown; without
// a page or a help provider the request is ignored.
void CWizardDialog::onHelp(wxCommandEvent&) {
  CWizardPage* page = getCurrentPage();
  if (page && help) help->showHelp(page->getName());
}

// Closing the window during runModal counts as Quit. Outside a modal run it is only hidden, so the
// dialog and its child pages stay alive.
void CWizardDialog::onClose(wxCloseEvent&) {
  if (IsModal()) EndModal(wxID_CANCEL);
  else Hide();
}

} // namespace ced
