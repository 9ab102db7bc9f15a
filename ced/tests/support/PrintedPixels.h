// What a printed sheet shows, read from the pixels of a PDF page that
// pdftoppm made: dark pixels and the lines of text in a rectangle.
#pragma once

#include <algorithm>

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace cedwalk {

// Dark pixels of a rectangle of an image.
inline int darkPixels(const wxImage& image, const wxRect& area) {
  int dark = 0;
  for (int y = std::max(0, area.y); y < std::min(image.GetHeight(), area.GetBottom()); ++y)
    for (int x = std::max(0, area.x); x < std::min(image.GetWidth(), area.GetRight()); ++x)
      dark += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 300;
  return dark;
}

// The bands of rows with dark pixels in a rectangle of an image: the lines
// of text in it.
inline int inkBands(const wxImage& image, const wxRect& area) {
  int bands = 0;
  bool inBand = false;
  for (int y = std::max(0, area.y); y < std::min(image.GetHeight(), area.GetBottom()); ++y) {
    const bool inked = darkPixels(image, wxRect(area.x, y, area.width, 2)) > 0;
    if (inked && !inBand) ++bands;
    inBand = inked;
  }
  return bands;
}

} // namespace cedwalk
