/*
 * Builds plain test pictures and compares images byte by byte for the mosaic tests.
 */
#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>

namespace mosaic_test {

inline wxImage solid(int width, int height, const wxColour& colour) {
  // The pixels start uninitialised, so the fill below has to cover the whole image.
  wxImage image(width, height, false);
  image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
  return image;
}

// Pictures of distinct solid colours, so each pixel tells which picture it shows.
inline std::vector<wxBitmap> colouredPictures(int count) {
  std::vector<wxBitmap> pictures;
  // The remainder is taken before the sum or difference, which keeps each channel within 0 to 255:
  // for i = 9 green is 255 - 270 % 256 = 241.
  for (int i = 0; i < count; ++i)
    pictures.emplace_back(solid(40 + i, 30 + 2 * i, wxColour(20 * i % 256, 255 - 30 * i % 256, 60 + 17 * i % 196)));
  return pictures;
}

// The pointers lead into the given vector, which must outlive them and stay unchanged.
inline std::vector<const wxBitmap*> pointers(const std::vector<wxBitmap>& pictures) {
  std::vector<const wxBitmap*> list;
  for (const wxBitmap& picture : pictures) list.push_back(&picture);
  return list;
}

inline bool samePixels(const wxImage& a, const wxImage& b) {
  // Without equal sizes the comparison below could read past the end of b.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  return std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

inline bool allWhite(const wxImage& image) {
  const unsigned char* data = image.GetData();
  return std::all_of(data, data + image.GetWidth() * image.GetHeight() * 3, [](unsigned char v) { return v == 255; });
}

} // namespace mosaic_test
