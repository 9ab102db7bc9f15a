#include "ced/window/CCustomWindow.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace ced {

CCustomWindow::CCustomWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                             const wxString& name) {
  // The whole area is painted from the bitmap: the system must not erase it first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, position, size, style, name);
  Bind(wxEVT_PAINT, &CCustomWindow::onPaint, this);
}

void CCustomWindow::drawContents(wxDC&) {}

wxBitmap CCustomWindow::renderContents(const wxSize& size) {
  // A bitmap cannot be empty; a hidden or collapsed window still paints one pixel.
  wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1));
  {
    wxMemoryDC dc(bitmap);
    drawContents(dc);
  }
  return bitmap;
}

void CCustomWindow::onPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  if (size.x <= 0 || size.y <= 0) return;
  wxBitmap bitmap = renderContents(size);
  wxMemoryDC source(bitmap);
  dc.Blit(0, 0, size.x, size.y, &source, 0, 0, wxCOPY, false);
}

} // namespace ced
