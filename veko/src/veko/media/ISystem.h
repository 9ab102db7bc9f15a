#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {
class IArray;
}

namespace veko::media {

class IAudioInDevice;
class IAudioOutDevice;

// The audio system: the device lists and the default devices.
class ISystem : public virtual IBase {
public:
  // Drops the device lists and restarts PortAudio.
  virtual void reinitialize() = 0;
  virtual P<IAudioInDevice> getLoopbackDevice() = 0;
  // The same array each time, filled on first use.
  virtual P<IArray> getInputDevices() = 0;
  virtual P<IArray> getOutputDevices() = 0;
  // The last default input device that supports a format, or null.
  virtual P<IAudioInDevice> getDefaultInputDevice() = 0;
  // The first default output device that supports a format; else the null
  // device when asked for, or null.
  virtual P<IAudioOutDevice> getDefaultOutputDevice(bool createNullDevice) = 0;
};

// The process's audio system, made on the first call over the real
// PortAudio; its construction errors reach that caller.
P<ISystem> getAudioSystem();

} // namespace veko::media
