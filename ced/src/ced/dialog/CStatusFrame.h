#pragma once

#include <wx/frame.h>

#include "veko/base/P.h"
#include "veko/sync/ISignal.h"

class wxButton;
class wxGauge;
class wxStaticBitmap;
class wxStaticText;

namespace ced {

// The small window shown while the cover editor works on something that
// takes a while: a text, a picture, an optional progress bar and an
// optional abort button that sets a signal the work polls.
class CStatusFrame : public wxFrame {
public:
  CStatusFrame(wxWindow* parent, bool showProgress, bool abortable);
  ~CStatusFrame() override;

  void setStatusText(const wxString& text);
  void setStatusBitmap(const wxBitmap& bitmap);
  // Starts the bar at 0 of range and shows it.
  void setProgressRange(int range);
  void setProgressValue(int value);
  void resetProgress();
  // Ready for the next piece of work when the window is kept between two:
  // no text, the bar shown as asked, the abort button and a fresh signal
  // only when abortable, centred on its parent again.
  void restart(bool showProgress, bool abortable);
  // Null when the window is not abortable.
  veko::P<veko::ISignal> getAbortSignal() const { return abortSignal; }

  wxStaticText* getStatusLabel() const { return statusLabel; }
  wxStaticBitmap* getStatusBitmap() const { return statusBitmap; }
  wxButton* getAbortButton() const { return abortButton; }
  wxGauge* getProgressBar() const { return progressBar; }

private:
  void onAbort(wxCommandEvent& event);
  void arm(bool showProgress, bool abortable);
  void relayout();

  wxStaticText* statusLabel = nullptr;
  wxStaticBitmap* statusBitmap = nullptr;
  wxButton* abortButton = nullptr;
  wxGauge* progressBar = nullptr;
  veko::P<veko::ISignal> abortSignal;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
