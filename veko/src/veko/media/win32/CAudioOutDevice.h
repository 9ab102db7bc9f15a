#pragma once

#include <atomic>
#include <cstdint>

#include "veko/media/IAudioOutDevice.h"
#include "veko/media/win32/CPortAudioDevice.h"

namespace veko {
class CBufferedIOStream;
class IMemoryManager;
}

namespace veko::media::win32 {

// Plays interleaved PCM through one PortAudio output device. Writers append
// to a queue; PortAudio's audio thread takes from it in the stream
// callback, plays silence for what is missing and counts it as underrun,
// and applies the volume. The play time leaves that silence out.
//
// Locks: the state lock guards open, close, start, stop, pause and the
// time; the queue lock guards the queue and is the only lock the callback
// takes. Writers copy their bytes into a pooled block before they take the
// queue lock, so the callback never waits behind an allocation.
class CAudioOutDevice : public CPortAudioDevice, public virtual IAudioOutDevice {
public:
  CAudioOutDevice(const P<IPortAudio>& portAudio, const PaDeviceInfo* device, int32_t index);
  ~CAudioOutDevice() override;

  void open(CAudioFormat* format) override;
  void close() override;
  bool isOpen() override;
  double getTime() override;

  void start() override;
  void stop() override;
  void pause() override;
  int64_t getQueuedByteCount() override;
  void writeSamples(const void* bytes, int32_t count) override;

  // Frames of silence played in the current run because the queue was short.
  int64_t getUnderrunCount() const { return underruns.load(); }

  // The stream callback; public for the tests that stand in for PortAudio.
  static int streamCallback(const void* input, void* output, unsigned long frameCount,
                            const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags flags,
                            void* userData);

private:
  int fill(uint8_t* output, unsigned long frameCount) noexcept;
  double timeLocked();

  P<IMutex> queueLock;
  P<IMemoryManager> memoryManager;
  P<CBufferedIOStream> queue;
  std::atomic<bool> openFlag{false};
  int32_t bytesPerFrame = 0;
  // Read by the callback; fixed while a stream exists.
  const CAudioFormat* streamFormat = nullptr;
  std::atomic<int64_t> underruns{0};
  double accumulatedTime = 0.0;
  double runStart = 0.0;
};

} // namespace veko::media::win32
