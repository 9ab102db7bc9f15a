#pragma once

#include <wx/string.h>

class wxStaticText;
class wxTextCtrl;

namespace graphics::components {

// One number field of a dialog: shows a length in the user's unit or a
// pixel count, and reads it back; a field left as it was shown gives back
// the exact value it was filled with, not its rounded text.
class CNumberField {
public:
  void showLength(wxTextCtrl* field, wxStaticText* unitLabel, double millimetres);
  void showPixels(wxTextCtrl* field, wxStaticText* unitLabel, double pixels);
  // The text clamped to minimum..maximum in the shown unit, converted back
  // to the unit it was filled in; text that is no number counts as 0.
  double read(double minimum, double maximum) const;

private:
  wxTextCtrl* field = nullptr;
  wxString shownText;
  double original = 0;
  // Shown unit to given unit.
  double factor = 1;
};

} // namespace graphics::components
