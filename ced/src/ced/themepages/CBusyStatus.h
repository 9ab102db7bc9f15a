#pragma once

#include <wx/string.h>

class wxWindow;

namespace ced {

class CStatusFrame;

// The status window shown while a design set is read, applied or written:
// over the application's main window (else the fallback), centred, with a
// skin picture; it goes when the object does.
class CBusyStatus {
public:
  CBusyStatus(wxWindow* fallbackParent, const char* picture, const wxString& text, bool showProgress = false);
  ~CBusyStatus();
  CBusyStatus(const CBusyStatus&) = delete;
  CBusyStatus& operator=(const CBusyStatus&) = delete;

  void setText(const wxString& text);
  void hide();
  CStatusFrame* getWindow() const { return window; }

private:
  CStatusFrame* window;
};

} // namespace ced
