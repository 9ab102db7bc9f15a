#pragma once

#include <wx/dialog.h>

namespace ced {

// The program's name, version and credits.
class CAboutDialog : public wxDialog {
public:
  explicit CAboutDialog(wxWindow* parent);

  // Centred on the parent, modal; always true.
  bool showModal();

private:
  void onOk(wxCommandEvent& event);

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
