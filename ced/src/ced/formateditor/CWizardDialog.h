#pragma once

#include <cstdint>
#include <vector>

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;

namespace ced {

class CWizardPage;
class IWizard;

// A small modal wizard: pages shown one at a time in a page area above the
// buttons Next, Back, Quit and Help. The pages are child windows; the list
// does not own them.
class CWizardDialog : public wxDialog {
public:
  // The help provider is neither owned nor counted.
  CWizardDialog(IWizard* helpProvider, wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& position, const wxSize& size, long style, const wxString& name);

  void addPage(CWizardPage* page);
  void clearPages() { pages.clear(); }
  int getPageCount() const { return static_cast<int>(pages.size()); }
  int getCurrentPageIndex() const { return currentPage; }
  CWizardPage* getPage(int index) const;
  CWizardPage* getCurrentPage() const { return getPage(currentPage); }
  // True when the page is shown (or already was), false when refused.
  bool showPage(int index);
  // From the first page; true when ended by Finish.
  bool runModal();

  wxButton* getNextButton() const { return nextButton; }
  wxButton* getBackButton() const { return backButton; }
  wxButton* getQuitButton() const { return quitButton; }
  wxButton* getHelpButton() const { return helpButton; }

protected:
  virtual void onPageEntered(int index);
  virtual void onPageLeft(int index);
  virtual void updateButtons();
  virtual void createControls();
  virtual bool isPageEnabled(int index);
  virtual int getNextPageIndex();
  virtual int getPrevPageIndex();
  virtual bool canChangePage(int from, int to);
  virtual void updateBackButton();
  // Controls beside the page area, left of it.
  virtual void addSideControls(wxBoxSizer* row);
  // Before the new page is placed into the page area.
  virtual void beforePageShown(int index);

  void onNext(wxCommandEvent& event);
  void onBack(wxCommandEvent& event);
  void onQuit(wxCommandEvent& event);
  void onHelp(wxCommandEvent& event);
  void onClose(wxCloseEvent& event);

private:
  std::vector<CWizardPage*> pages;
  int currentPage = -1;
  wxButton* nextButton = nullptr;
  wxButton* backButton = nullptr;
  wxButton* quitButton = nullptr;
  wxButton* helpButton = nullptr;
  wxBoxSizer* pageArea = nullptr;
  IWizard* help = nullptr;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
