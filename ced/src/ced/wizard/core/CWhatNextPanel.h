#pragma once

#include "ced/wizard/core/CWizardPage.h"

namespace ced {

class CPrettyMenu;

// The last page of the cover workflow: the next step as the entries of a
// pretty menu, each turned into a call of the wizard.
class CWhatNextPanel : public CWizardPage {
public:
  explicit CWhatNextPanel(wxWindow* parent);
  ~CWhatNextPanel() override;

  void enter(CProject* project) override;
  wxString getName() override { return "ced_what_next"; }

  // Look 1 shows labels without descriptions.
  void addEntry(const wxString& label, const wxString& description, const wxBitmap& bitmap, int id);
  CPrettyMenu* getMenu() const { return menu; }

protected:
  // The name of a new template; empty when cancelled. A seam for tests.
  virtual wxString askTemplateName();

private:
  void onSave(wxCommandEvent& event);
  void onNew(wxCommandEvent& event);
  void onOpen(wxCommandEvent& event);
  void onExit(wxCommandEvent& event);
  void onMainMenu(wxCommandEvent& event);
  void onSaveTemplate(wxCommandEvent& event);

  CPrettyMenu* menu = nullptr;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
