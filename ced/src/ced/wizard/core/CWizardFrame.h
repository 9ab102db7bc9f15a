#pragma once

#include <wx/frame.h>

namespace ced {

class CWizard;
class CWizardPage;

// The stand-alone wizard's main window: it offers the commands it gets
// to the current page first, and asks before it closes with changes.
class CWizardFrame : public wxFrame {
public:
  CWizardFrame(CWizard* wizard, wxWindow* parent);
  ~CWizardFrame() override;

  // Null once the wizard is gone: the frame then closes without asking.
  void setWizard(CWizard* owner) { wizard = owner; }
  // Null while the pages change.
  void setCurrentPage(CWizardPage* page) { currentPage = page; }
  CWizardPage* getCurrentPage() const { return currentPage; }

protected:
  bool TryBefore(wxEvent& event) override;

private:
  void onKeyDown(wxKeyEvent& event);
  void onClose(wxCloseEvent& event);

  CWizard* wizard;
  CWizardPage* currentPage = nullptr;
  // The page's own handling of an event it passes on reaches us again.
  bool offering = false;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
