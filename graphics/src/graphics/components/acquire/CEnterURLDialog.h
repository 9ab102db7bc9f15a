#pragma once

#include <wx/dialog.h>

class wxButton;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

namespace graphics::components {

// The layout of the web-address prompt.
class CEnterURLDialogBaseFB : public wxDialog {
public:
  CEnterURLDialogBaseFB(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                        const wxSize& size, long style);
  ~CEnterURLDialogBaseFB() override;

protected:
  virtual void onHelp(wxCommandEvent& event) { event.Skip(); }

  wxTextCtrl* addressField;
  wxStaticText* hint;
  wxStaticLine* line;
  wxButton* helpButton;
  wxButton* okButton;
  wxButton* cancelButton;
};

// Asks for the address of a web picture; checks nothing, trims nothing.
class CEnterURLDialog : public CEnterURLDialogBaseFB {
public:
  explicit CEnterURLDialog(wxWindow* parent);
  // True when confirmed; the text then holds the field as typed.
  bool run(wxString& text);

  wxTextCtrl* getAddressField() const { return addressField; }
  wxButton* getHelpButton() const { return helpButton; }

protected:
  void onHelp(wxCommandEvent& event) override;
};

} // namespace graphics::components
