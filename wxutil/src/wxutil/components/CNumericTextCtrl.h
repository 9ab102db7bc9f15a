#pragma once

#include <wx/textctrl.h>
#include <wx/validate.h>

namespace common::components::wx {

// A text field for one number: it takes digit keys, one decimal point and,
// when negative numbers are allowed, a leading minus; a key that would put
// the number out of range rings the bell instead.
class CNumericTextCtrl : public wxTextCtrl {
public:
  CNumericTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                   const wxValidator& validator = wxDefaultValidator,
                   const wxString& name = wxASCII_STR(wxTextCtrlNameStr));

  // The text as a number; 0 when it is none. A full stop, a comma or the
  // locale's separator is the decimal point.
  double getValue() const;
  // Bounds given in the wrong order are swapped.
  void setRange(double minimum, double maximum);
  double getMinimum() const { return minimum; }
  double getMaximum() const { return maximum; }

  // Whether typing the character with the current text, insertion point and
  // selection keeps a number that can still end in range.
  bool acceptsChar(wxChar key) const;

  // Text read as a number the way getValue reads it; false when it is none.
  static bool parseNumber(const wxString& text, double& out);

private:
  void onChar(wxKeyEvent& event);

  double minimum;
  double maximum;
};

} // namespace common::components::wx
