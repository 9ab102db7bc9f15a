#pragma once

#include <atomic>
#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/media/IAudioDevice.h"
#include "veko/media/win32/IPortAudio.h"
#include "veko/media/win32/IWin32AudioDevice.h"

namespace veko {
class IMutex;
}

namespace veko::media::win32 {

// What the PortAudio output and input devices share: the description,
// host interface kind, default flag, probed formats, volume, state word
// and the state lock. Construction fails with CMediaException for a device
// whose host API is missing or not one of the mapped Linux host APIs.
class CPortAudioDevice : public CObject, public virtual IAudioDevice, public virtual IWin32AudioDevice {
public:
  String getName() override { return name; }
  int32_t getIndex() override { return index; }
  P<IArray> getSupportedFormats() override;
  P<CAudioFormat> findBestFormat(int32_t sampleRate, int32_t bytesPerSample, int32_t channelCount) override;
  P<CAudioFormat> getFormat() override;
  bool isDefault() override { return defaultDevice; }
  int32_t getStreamState() override { return state.load(); }
  double getVolume() override { return volume.load(std::memory_order_relaxed); }
  void setVolume(double v) override { volume.store(v, std::memory_order_relaxed); }
  int32_t getHostApi() override { return hostApi; }
  // "ID: %d - %s (Max. channels: %d API: %s)", with " [DEFAULT]" for a default device.
  String toString() override;

  // The display name of a host interface kind.
  static String hostApiName(int32_t kind);

protected:
  CPortAudioDevice(const P<IPortAudio>& portAudio, const PaDeviceInfo* device, int32_t index, bool output);
  ~CPortAudioDevice() override;

  // The code as a CPortaudioException.
  [[noreturn]] void fail(PaError code);
  void setName(const String& n) { name = n; }
  // The PortAudio parameters of a stream in the format; CMediaException
  // "%d Bits are not supported" for a depth without a sample format.
  PaStreamParameters streamParameters(const CAudioFormat& format, double latency);

  P<IPortAudio> portAudio;
  const PaDeviceInfo* device;
  const int32_t index;
  PaStream* stream = nullptr;
  P<IMutex> stateLock;
  // Read by the audio callback without a lock, hence atomic.
  std::atomic<int32_t> state{AudioStreamStopped};
  std::atomic<double> volume{1.0};
  P<CAudioFormat> format;

private:
  const bool output;
  String name;
  int32_t hostApi = 0;
  bool defaultDevice = false;
  P<IMutex> formatsLock;
  P<IArray> formats;
};

} // namespace veko::media::win32
