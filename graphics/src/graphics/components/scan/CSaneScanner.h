#pragma once

#include <string>
#include <utility>
#include <vector>

#include <wx/bitmap.h>

#include "graphics/components/scan/IImageScanner.h"
#include "veko/base/CObject.h"

class wxWindow;

namespace graphics::components {

// A scanner through SANE: each scanner starts SANE and ends it again. The
// frame is read on a thread of its own while the GUI thread keeps handling
// its events and watches the stop signal.
class CSaneScanner : public veko::CObject, public virtual IImageScanner {
public:
  explicit CSaneScanner(wxWindow* parent);
  ~CSaneScanner() override;

  bool isInitialized() override { return initialized; }
  bool selectSource() override;
  bool acquire(veko::ISignal* stop) override;
  void setListener(IListener* newListener) override { listener = newListener; }
  IListener* getListener() override { return listener; }

  // Names of the devices SANE finds now.
  std::vector<std::string> getDeviceNames();
  // An option of the device set before the scan starts, as text (booleans
  // "true"/"false", numbers in decimals, fixed values in their own unit).
  void setOption(const std::string& name, const std::string& value);
  // The device scans use: the chosen one, else the first found.
  std::string getDeviceName();

private:
  bool applyOptions(void* handle);
  void showScanError();

  wxWindow* parent;
  bool initialized = false;
  IListener* listener = nullptr;
  std::vector<std::pair<std::string, std::string>> options;
  wxBitmap image;
};

} // namespace graphics::components
