#pragma once

#include <wx/frame.h>

class wxBoxSizer;
class wxButton;
class wxGauge;
class wxStaticBitmap;
class wxStaticText;

namespace common::dialog::wx {

// A small centred frame that tells what a long task is doing: a bitmap, a
// line of text, an optional gauge and an optional abort button.
class CStatusFrame : public wxFrame {
public:
  CStatusFrame(wxWindow* parent, bool showGauge, bool abortable);

  void setStatusBitmap(const wxBitmap& bitmap);
  void setStatusText(const wxString& text);
  void setProgressRange(int range);
  void setProgress(int value);
  // Set once the abort button was pressed.
  bool isAborted() const { return aborted; }

  wxStaticBitmap* getBitmapWindow() const { return bitmapWindow; }
  wxStaticText* getTextWindow() const { return textWindow; }
  wxGauge* getGauge() const { return gauge; }
  wxButton* getAbortButton() const { return abortButton; }

private:
  void relayout();

  wxStaticBitmap* bitmapWindow;
  wxStaticText* textWindow;
  wxGauge* gauge;
  wxButton* abortButton;
  bool aborted = false;
};

} // namespace common::dialog::wx
