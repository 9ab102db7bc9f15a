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
  dc.SetFont(fitted);
  wxSize extent = dc.GetTextExtent(text);
  while ((extent.GetWidth() > width || extent.GetHeight() > height) && fitted.GetPointSize() > 4) {
    fitted.SetPointSize(fitted.GetPointSize() - 1);
    dc.SetFont(fitted);
    extent = dc.GetTextExtent(text);
  }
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
