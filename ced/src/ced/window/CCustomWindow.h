#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

class wxDC;

namespace ced {

// A window that paints its contents into a bitmap first and then copies it
// to the screen in one go, so that redrawing does not flicker.
class CCustomWindow : public wxWindow {
public:
  CCustomWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxPanelNameStr);

  // Draws the window's contents; nothing by default.
  virtual void drawContents(wxDC& dc);

  // The contents as the next paint shows them, drawn at the given size.
  wxBitmap renderContents(const wxSize& size);

private:
  void onPaint(wxPaintEvent& event);
};

} // namespace ced
