#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace graphics::components {

// The shared fixed layout of the two number dialogs: a header, four rows of
// title, 60-pixel field and unit, a line and Help, OK and Abort.
class CNumberRowsDialogBaseFB : public wxDialog {
public:
  static constexpr int Rows = 4;

protected:
  // titleNames and unitNames: the four rows' control names, which are also
  // their first labels.
  CNumberRowsDialogBaseFB(wxWindow* parent, const wxSize& size, const char* const titleNames[Rows],
                          const char* const unitNames[Rows]);
  ~CNumberRowsDialogBaseFB() override;

  virtual void onHelp(wxCommandEvent& event) { event.Skip(); }

  wxStaticText* m_pHeaderLabel;
  wxStaticText* m_pRowTitle[Rows];
  wxTextCtrl* m_pRowField[Rows];
  wxStaticText* m_pRowUnit[Rows];
  wxButton* m_pHelpButton;
  wxButton* m_pOKButton;
  wxButton* m_pAbortButton;
};

// Left, top, width and height.
class CMoveResizeDialogBaseFB : public CNumberRowsDialogBaseFB {
public:
  explicit CMoveResizeDialogBaseFB(wxWindow* parent, const wxSize& size = wxSize(359, 191));
};

// Left, top, right and bottom.
class CScaleMarginsDialogBaseFB : public CNumberRowsDialogBaseFB {
public:
  explicit CScaleMarginsDialogBaseFB(wxWindow* parent, const wxSize& size = wxSize(347, 203));
};

} // namespace graphics::components
