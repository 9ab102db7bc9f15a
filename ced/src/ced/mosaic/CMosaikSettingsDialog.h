#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

class wxBitmap;
class wxSlider;
class wxStaticBitmap;

namespace ced {

class IWizard;

// Lets the user choose the veil's brightness of a mosaic cover and try other
// random arrangements on a small preview before the full picture is made.
class CMosaikSettingsDialog : public wxDialog {
public:
  static constexpr int TimerId = 9301;
  static constexpr int PreviewPauseMs = 200;

  // The wizard gives the help; may be null (the application's help then).
  CMosaikSettingsDialog(IWizard* wizard, wxWindow* parent);
  ~CMosaikSettingsDialog() override;

  // True when confirmed with OK; only then brightness and seed take the
  // chosen values. The pictures are not owned and must outlive the run.
  bool run(const std::vector<const wxBitmap*>& pictures, uint8_t& brightness, uint32_t& seed);

  // Renders the preview at the preview control's width with the stored seed
  // and the slider's brightness.
  void updatePreview();

  wxStaticBitmap* getPreview() const { return preview; }
  wxSlider* getBrightnessSlider() const { return brightnessSlider; }
  uint32_t getSeed() const { return seed; }
  // How often the preview was rendered, and whether a redraw is pending.
  int getPreviewRenderCount() const { return previewRenderCount; }
  bool isPreviewPending() const { return timer && timer->IsRunning(); }

private:
  void onOk(wxCommandEvent& event);
  void onRandomize(wxCommandEvent& event);
  void onHelp(wxCommandEvent& event);
  void onBrightnessChanged(wxCommandEvent& event);
  void onTimer(wxTimerEvent& event);

  wxStaticBitmap* preview = nullptr;
  wxSlider* brightnessSlider = nullptr;
  std::unique_ptr<wxTimer> timer;
  uint32_t seed = 0;
  std::vector<const wxBitmap*> pictures;
  IWizard* wizard = nullptr;
  int previewRenderCount = 0;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
