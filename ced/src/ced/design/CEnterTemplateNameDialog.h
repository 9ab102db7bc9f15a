#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxTextCtrl;

namespace ced {

// Asks for the name under which the design is saved as a template.
class CEnterTemplateNameDialog : public wxDialog {
public:
  explicit CEnterTemplateNameDialog(wxWindow* parent);

  // True when a name was confirmed; it is then made a valid file name.
  bool run(wxString& name);
  wxTextCtrl* getNameField() const { return nameField; }

protected:
  // The modal run; tests replace it.
  virtual int runModal() { return ShowModal(); }
  void onOk(wxCommandEvent& event);

private:
  wxTextCtrl* nameField = nullptr;
  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
