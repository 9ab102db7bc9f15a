#pragma once

#include <wx/clntdata.h>
#include <wx/colour.h>

namespace graphics::components {

// The colour of one colour-combo entry; custom marks the entry that opens
// the colour dialog.
class CColorClientData : public wxClientData {
public:
  CColorClientData(const wxColour& colour, bool custom) : colour(colour), custom(custom) {}

  wxColour getColour() const { return colour; }
  void setColour(const wxColour& value) { colour = value; }
  bool isCustom() const { return custom; }

private:
  wxColour colour;
  bool custom;
};

} // namespace graphics::components
