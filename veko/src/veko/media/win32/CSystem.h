#pragma once

#include <vector>

#include "veko/base/CObject.h"
#include "veko/media/win32/IPortAudio.h"
#include "veko/media/win32/IWin32System.h"

namespace veko {
class IMutex;
}

namespace veko::media::win32 {

// The audio system: PortAudio initialised for as long as it lives, the
// input and output device lists, filled on first use, and the loopback
// device kept apart from the inputs. The lists are guarded by a lock of
// their own, so the first requests of two threads fill them once.
class CSystem : public CObject, public virtual IWin32System {
public:
  // Initialises PortAudio through the seam; a failure throws
  // CPortaudioException and no system is made.
  explicit CSystem(const P<IPortAudio>& portAudio);
  ~CSystem() override;

  void reinitialize() override;
  P<IAudioInDevice> getLoopbackDevice() override;
  P<IArray> getInputDevices() override;
  P<IArray> getOutputDevices() override;
  P<IAudioInDevice> getDefaultInputDevice() override;
  P<IAudioOutDevice> getDefaultOutputDevice(bool createNullDevice) override;

private:
  void fillInputs();
  void fillOutputs();
  int32_t deviceCount();
  void shutDown();
  template <class T>
  std::vector<P<T>> snapshot(const P<IArray>& list);

  P<IPortAudio> portAudio;
  P<IMutex> listLock;
  P<IArray> inputs;
  P<IArray> outputs;
  P<IAudioInDevice> loopback;
};

} // namespace veko::media::win32
