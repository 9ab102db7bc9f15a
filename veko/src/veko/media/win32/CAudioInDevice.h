#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "veko/containers/PFrail.h"
#include "veko/media/IAudioInDevice.h"
#include "veko/media/IAudioInDeviceListener.h"
#include "veko/media/win32/CPortAudioDevice.h"

namespace veko::media {
class CVolumeInfo;
}

namespace veko::media::win32 {

// Records interleaved PCM from one PortAudio input device. Nothing is
// queued: each block goes straight from the callback to the listeners,
// followed by its levels. Capture runs from open on, so levels arrive
// while recording is stopped; start, pause and stop decide what listeners
// get. A device named "Monitor of ..." (a PulseAudio or PipeWire monitor
// source) captures what the speakers play: it is the loopback device, in
// place of WASAPI's loopback devices.
//
// The listener list is copied on write: the callback walks a snapshot,
// so a listener may add or remove listeners, itself included, while it is
// called. A listener that refuses a block stops the device without any
// lock, so a close that waits for the callback cannot deadlock with it.
class CAudioInDevice : public CPortAudioDevice, public virtual IAudioInDevice {
public:
  CAudioInDevice(const P<IPortAudio>& portAudio, const PaDeviceInfo* device, int32_t index);
  ~CAudioInDevice() override;

  void open(CAudioFormat* format) override;
  void close() override;
  bool isOpen() override;
  double getTime() override;

  void start() override;
  void pause() override;
  void stop() override;
  void addListener(IAudioInDeviceListener* listener) override;
  void addListenerOwned(IAudioInDeviceListener* listener) override;
  bool removeListener(IAudioInDeviceListener* listener) override;
  bool isLoopback() override { return loopback; }

  // The frames per buffer the next open asks PortAudio for.
  int32_t getFramesPerBuffer() const { return framesPerBuffer; }

  // The loopback name of a monitor source's PortAudio name.
  static String loopbackName(const String& name);

  // The stream callback; public for the tests that stand in for PortAudio.
  static int streamCallback(const void* input, void* output, unsigned long frameCount,
                            const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags flags,
                            void* userData);

private:
  using Entries = std::vector<PFrail<IAudioInDeviceListener>>;
  class CListeners;

  int deliver(uint8_t* input, unsigned long frameCount) noexcept;
  void applyStop();
  double timeLocked();
  void closeStreamLocked();

  bool loopback = false;
  int32_t framesPerBuffer = 512;
  int32_t bytesPerFrame = 0;
  const CAudioFormat* streamFormat = nullptr;
  std::atomic<double> accumulatedTime{0.0};
  double runStart = 0.0;
  P<IMutex> callbackLock;
  P<CListeners> listeners;
  P<CVolumeInfo> levels;
};

} // namespace veko::media::win32
