#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/media/IAudioOutDevice.h"

namespace veko {
class IMutex;
}

namespace veko::media {

// The output device for a machine without a usable sound card: it plays
// nothing, and the bytes written drain with the wall clock at the device's
// byte rate while it runs, so a writer that keeps the queue filled is paced
// as a sound card would pace it.
//
// Mended against the first design: bytes drain only while running (a
// device never started, or paused, keeps its queue), and pause keeps the
// play time, which start continues from.
class CNullAudioOutDevice : public CObject, public virtual IAudioOutDevice {
public:
  CNullAudioOutDevice(int32_t sampleRate, int32_t channelCount, int32_t bytesPerSample);
  ~CNullAudioOutDevice() override;

  String getName() override;
  int32_t getIndex() override { return 0; }
  P<IArray> getSupportedFormats() override;
  P<CAudioFormat> findBestFormat(int32_t sampleRate, int32_t bytesPerSample, int32_t channelCount) override;
  P<CAudioFormat> getFormat() override;
  bool isDefault() override { return true; }
  void open(CAudioFormat* format) override;
  void close() override;
  bool isOpen() override;
  int32_t getStreamState() override;
  double getTime() override;
  double getVolume() override;
  void setVolume(double volume) override;

  void start() override;
  void stop() override;
  void pause() override;
  int64_t getQueuedByteCount() override;
  void writeSamples(const void* bytes, int32_t count) override;

protected:
  // The clock in milliseconds: the time manager's current time.
  virtual int64_t now();

private:
  void drain();
  double timeLocked();

  const int32_t sampleRate;
  const int32_t channelCount;
  const int32_t bytesPerSample;
  P<IMutex> lock;
  bool openFlag = false;
  int64_t queued = 0;
  double volume = 1.0;
  // The clock value of the last drain step while running.
  int64_t consumptionMark = 0;
  int32_t state = AudioStreamStopped;
  // While running the clock value the play time counts from; otherwise the
  // play time reached, in milliseconds.
  int64_t timeBase = 0;
};

} // namespace veko::media
