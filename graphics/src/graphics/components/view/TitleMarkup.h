#pragma once

#include <vector>

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/string.h>

namespace graphics::components {

// A piece of a title: a text in a weight, or a named skin picture.
struct STitleRun {
  bool image = false;
  wxString text;
  wxFontWeight weight = wxFONTWEIGHT_NORMAL;
};

// "img[name]" pictures and "font[BOLD|NORMAL|LIGHT]" weight changes between
// texts; a tag without its "]" ends the markup, the rest is plain text.
std::vector<STitleRun> parseTitleMarkup(const wxString& title, wxFontWeight startWeight);

// Draws the runs from (x, y) on the DC's font; pictures centred on the line.
void drawTitleMarkup(wxDC& dc, const wxString& title, int x, int y);

} // namespace graphics::components
