#include "graphics/elements/MirrorAndLabel.h"

#include <algorithm>

namespace graphics {

wxImage fadeReflection(const wxImage& band) {
  wxImage image = band.Mirror(false);
  if (!image.HasAlpha()) image.InitAlpha();
  int w = image.GetWidth(), h = image.GetHeight();
  unsigned char* alpha = image.GetAlpha();
  double level = 100.0;
  for (int y = 0; y < h; ++y) {
    int limit = level > 0 ? int(level) : 0;
    for (int x = 0; x < w; ++x) {
      unsigned char& a = alpha[size_t(y) * w + x];
      a = static_cast<unsigned char>(std::min<int>(a, limit));
    }
    if (level > 0) level -= 100.0 / h;
  }
  return image;
}

wxFont fitLabelFont(wxDC& dc, const wxFont& font, const wxString& text, int width, int height) {
  wxFont fitted = font;
  auto fits = [&](int points) {
    fitted.SetPointSize(points);
    dc.SetFont(fitted);
    const wxSize extent = dc.GetTextExtent(text);
    return extent.GetWidth() <= width && extent.GetHeight() <= height;
  };
  const int points = font.GetPointSize();
  if (points <= 4 || fits(points)) {
    fitted.SetPointSize(points);
    dc.SetFont(fitted);
    return fitted;
  }
  // The largest size from 4 on that fits, else 4: the text grows with the
  // size, so halving the range finds it in a few measures, where a step
  // down by a point took thousands for a large font.
  int low = 4, high = points - 1;
  while (low < high) {
    const int middle = low + (high - low + 1) / 2;
    if (fits(middle)) low = middle;
    else high = middle - 1;
  }
  fitted.SetPointSize(low);
  dc.SetFont(fitted);
  return fitted;
}

wxFont paintLabel(wxDC& dc, const wxString& text, const wxFont& font, const wxColour& colour, const CRectD& deviceRect) {
  int w = int(deviceRect.width), h = int(deviceRect.height);
  wxFont fitted = fitLabelFont(dc, font, text, w, h);
  dc.SetTextForeground(colour);
  wxSize extent = dc.GetTextExtent(text);
  if (extent.GetWidth() <= w && extent.GetHeight() <= h)
    dc.DrawText(text, int(deviceRect.x + deviceRect.width * 0.5 - extent.GetWidth() / 2),
        int(deviceRect.y + deviceRect.height * 0.5 - extent.GetHeight() / 2));
  else
    dc.DrawText(text, int(deviceRect.x), int(deviceRect.y));
  return fitted;
}

} // namespace graphics
