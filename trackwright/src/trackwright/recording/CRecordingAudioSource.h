/*
 * Presents a live input through the pull interface of a source. The format getters answer with the
 * requested format, whatever the device delivers, while the frame and byte fields below are in the
 * device's format. Seeking, start times and stream choice have no effect on a live input. The
 * three host callbacks are atomic, so they can be set or cleared while the device's thread is
 * calling in.
 */
#pragma once

#include <atomic>
#include <cstdint>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/convert/CSampleRateConverter.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2/sources/IAudioStreamInfos.h"
#include "veko/uri/IURI.h"
#include "trackwright.h"
#include "veko/base/CObject.h"
#include "veko/media/CAudioFormat.h"
#include "veko/media/IAudioInDevice.h"
#include "veko/media/IAudioInDeviceListener.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/CBufferedIOStream.h"
#include "veko/sync/IMutex.h"

// An audio input device as an audio source: the device's audio thread
// queues what it captures, consumers take it as time-stamped chunks. A
// device format other than the one asked for goes through a converter.
class CRecordingAudioSource : public veko::CObject,
                              public virtual qmx2::common::IAudioSource,
                              public virtual veko::media::IAudioInDeviceListener {
public:
  // Milliseconds an empty queue is waited on before readTimeoutCallback decides whether to go on.
  static constexpr int32_t ReadTimeoutMs = 3000;

  CRecordingAudioSource(veko::media::IAudioInDevice* device, int32_t sampleRate, int32_t channelCount,
                        int32_t bytesPerSample);
  ~CRecordingAudioSource() override;

  // Tells whether the constructor got as far as opening the device. It stays true after close,
  // whereas isOpened asks the device for its present state.
  bool wasOpened() const { return opened.load(); }
  void setRecordingCallback(TRACKWRIGHT_RecordingCallback function) { recordingCallback = function; }
  void setReadTimeoutCallback(TRACKWRIGHT_RecordingReadTimeoutCallback function) { readTimeoutCallback = function; }
  void setVolumeCallback(TRACKWRIGHT_RecordingVolumeCallback function) { volumeCallback = function; }

  bool isOpened() override;
  void open() override;
  void close() override;
  void skipToTime(double) override {}
  double getDuration() override;
  int32_t getBufferStatus() override { return 100; }
  bool isEOF() override;
  void setStartTime(double) override {}
  double getStartTime() override { return 0.0; }
  veko::P<veko::IURI> getURI() override { return nullptr; }
  bool isLicenceFree() override { return true; }
  veko::String getPluginName() override { return veko::String(); }
  veko::P<qmx2::common::IAudioStreamInfos> getAudioStreamInfos() override { return nullptr; }
  void setAudioStream(int32_t) override {}
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override;
  int32_t getSampleRate() override { return sampleRate; }
  int32_t getChannelCount() override { return channelCount; }
  int32_t getBytesPerSample() override { return bytesPerSample; }
  int32_t getChannelConfiguration() override;

  bool onSamples(const void* bytes, int32_t count) override;
  void onVolume(veko::media::CVolumeInfo* volume) override;

private:
  int64_t queuedBytes();

  veko::P<veko::IMemoryManager> memoryManager;
  veko::P<veko::CBufferedIOStream> queue;
  // Guards the queue and both frame counters, which the device's thread and the consumer share;
  // the converter also runs under it.
  veko::P<veko::IMutex> lock;
  const int32_t sampleRate;
  const int32_t channelCount;
  const int32_t bytesPerSample;
  std::atomic<bool> opened{false};
  // Stays 0 until a device format is found; onSamples queues nothing while it is 0.
  int32_t deviceFrameBytes = 0;
  int32_t deviceBytesPerSecond = 0;
  // Whole device frames captured since construction or the last close.
  int64_t recordedFrames = 0;
  // Device frames taken from the queue, counted before conversion, so the requested rate must not
  // be used to turn them into seconds.
  int64_t deliveredFrames = 0;
  veko::P<veko::media::CAudioFormat> deviceFormat;
  // Null when the device format matches the request in rate, channels and sample size; chunks then
  // carry the queued bytes as they are.
  veko::P<qmx2::samplerateconverter::CSampleRateConverter> converter;
  veko::P<veko::media::IAudioInDevice> device;
  std::atomic<TRACKWRIGHT_RecordingCallback> recordingCallback{nullptr};
  std::atomic<TRACKWRIGHT_RecordingReadTimeoutCallback> readTimeoutCallback{nullptr};
  std::atomic<TRACKWRIGHT_RecordingVolumeCallback> volumeCallback{nullptr};
};
