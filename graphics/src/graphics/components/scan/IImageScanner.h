#pragma once

#include "veko/base/IBase.h"
#include "veko/sync/ISignal.h"

class wxBitmap;

namespace graphics::components {

// A source of scanned pictures, used once per action.
class IImageScanner : public virtual veko::IBase {
public:
  class IListener {
  public:
    virtual ~IListener() = default;
    // The bitmap stays the scanner's; the listener copies what it keeps.
    virtual void onImage(const wxBitmap& bitmap) = 0;
  };

  virtual bool isInitialized() = 0;
  // Lets the user choose the device later scans use; false when cancelled.
  virtual bool selectSource() = 0;
  // Scans one picture, keeping the GUI working, until done or the signal.
  virtual bool acquire(veko::ISignal* stop) = 0;
  virtual void setListener(IListener* listener) = 0;
  virtual IListener* getListener() = 0;
};

} // namespace graphics::components
