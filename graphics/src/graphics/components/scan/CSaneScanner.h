#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/bitmap.h>

#include "graphics/components/scan/IImageScanner.h"
#include "veko/base/CObject.h"

class wxWindow;

namespace graphics::components {

// A scanner through SANE: each scanner starts SANE and ends it again. The
// device is opened, started and read on a thread of its own (opening alone
// may take seconds) while the GUI thread keeps handling its events and
// watches the stop signal, which holds in every phase of the scan. A scan
// that gets no further for the stall limit ends with an error; one whose
// thread does not come back even then is left to it.
class CSaneScanner : public veko::CObject, public virtual IImageScanner {
public:
  // Points a scan passes on its thread, in this order.
  enum class EPhase {
    Opening, // the device is about to be opened
    Opened,  // the device is open, the scan not started
    Started, // the scan started, nothing read yet
    Reading, // the first bytes of the frame arrived
  };
  // Called on the GUI thread as each scan reaches a phase, while the scan's
  // thread waits; the stop signal is looked at before it goes on. Lets tests
  // stop a scan at a known point; empty in the program.
  using PhaseHook = std::function<void(EPhase)>;
  static void setPhaseHook(PhaseHook hook);
  // How long a scan may go without reaching a phase or reading a byte.
  static constexpr std::chrono::milliseconds DefaultStallLimit{60000};
  static void setStallLimit(std::chrono::milliseconds limit);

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
  struct SScan;
  using Options = std::vector<std::pair<std::string, std::string>>;
  static void scanOnThread(const Options& options, const std::string& device, const std::shared_ptr<SScan>& scan);
  static bool applyOptions(const Options& options, void* handle);
  void showScanError();

  wxWindow* parent;
  bool initialized = false;
  IListener* listener = nullptr;
  Options options;
  wxBitmap image;
};

} // namespace graphics::components
