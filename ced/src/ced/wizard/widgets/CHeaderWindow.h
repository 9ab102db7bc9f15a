#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include "ced/window/CCustomWindow.h"

namespace ced {

// The skinned strip across the top of the stand-alone editor: the fixed
// left end of the title picture and its stretched rest, with an optional
// "Service" button at the right end that follows the mouse.
class CHeaderWindow : public CCustomWindow {
public:
  // The command that starts the theme download.
  static constexpr int ThemeDownloadCommand = 59999;

  CHeaderWindow(wxWindow* parent, wxWindowID id, bool showService, const wxPoint& position = wxDefaultPosition,
                const wxString& name = "HeaderWindow");
  ~CHeaderWindow() override;

  void drawContents(wxDC& dc) override;

  bool isServiceShown() const { return showService; }
  const wxRect& getButtonRect() const { return buttonRect; }
  bool isHovered() const { return hovered; }
  bool isPressed() const { return pressed; }
  // How often the background picture was composed; it is kept per width.
  int getBackgroundBuilds() const { return backgroundBuilds; }

protected:
  void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
  wxFont buttonFont() const;
  void buildBackground(int width, int height);
  void onMotion(wxMouseEvent& event);
  void onLeftDown(wxMouseEvent& event);
  void onLeftUp(wxMouseEvent& event);
  void onLeave(wxMouseEvent& event);
  void onEraseBackground(wxEraseEvent& event);
  void onThemeDownload(wxCommandEvent& event);
  void onReservedCommand(wxCommandEvent& event);

  wxBitmap fixedPart;
  wxBitmap stretchedPart;
  wxBitmap background;
  wxBitmap buttonBackground;
  wxBitmap buttonHover;
  wxBitmap buttonDown;
  wxRect buttonRect;
  bool hovered = false;
  bool pressed = false;
  bool showService;
  int backgroundBuilds = 0;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
