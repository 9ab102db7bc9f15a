#pragma once

#include "veko/media/IAudioDevice.h"

namespace veko::media {

class IAudioInDeviceListener;

// A recording device. Capture runs from open on (levels only); start and
// pause decide whether listeners receive the samples.
class IAudioInDevice : public virtual IAudioDevice {
public:
  virtual void start() = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;
  // Without a reference: the listener removes itself before it dies.
  virtual void addListener(IAudioInDeviceListener* listener) = 0;
  virtual void addListenerOwned(IAudioInDeviceListener* listener) = 0;
  // Once this returns, no callback calls the listener any more.
  virtual bool removeListener(IAudioInDeviceListener* listener) = 0;
  // Whether the device captures what the speakers play.
  virtual bool isLoopback() = 0;
};

} // namespace veko::media
