#pragma once

#include "qmx2/convert/CSampleRateConverter.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/uri/IURI.h"

namespace trackwright {

// Hands out a source's chunks converted to another sample rate, channel
// count and sample size, so a writer made for a format of its own gets
// samples it reads right. Everything but the chunks and the format is the
// inner source's. The frames the resampler holds at the end of the inner
// source come out as a last chunk, so no input frame is lost.
class CConvertingAudioSource : public veko::CObject, public virtual qmx2::common::IAudioSource {
public:
  CConvertingAudioSource(qmx2::common::IAudioSource* source, int32_t sampleRate, int32_t channelCount,
                         int32_t bytesPerSample, veko::IMemoryManager* memoryManager);

  bool isOpened() override;
  void open() override;
  void close() override;
  void skipToTime(double time) override;
  double getDuration() override;
  int32_t getBufferStatus() override;
  bool isEOF() override;
  void setStartTime(double time) override;
  double getStartTime() override;
  veko::P<veko::IURI> getURI() override;
  bool isLicenceFree() override;
  veko::String getPluginName() override;
  veko::P<qmx2::common::IAudioStreamInfos> getAudioStreamInfos() override;
  void setAudioStream(int32_t index) override;
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override;
  int32_t getSampleRate() override { return sampleRate; }
  int32_t getChannelCount() override { return channelCount; }
  int32_t getBytesPerSample() override { return bytesPerSample; }
  int32_t getChannelConfiguration() override;

private:
  void restart(double time);
  // Drains the resampler once the inner source has ended; false before.
  bool takeTailAtEnd();

  veko::P<qmx2::common::IAudioSource> source;
  veko::P<qmx2::samplerateconverter::CSampleRateConverter> converter;
  const int32_t sampleRate, channelCount, bytesPerSample;
  veko::P<qmx2::audio::IAudioChunk> tail;
  bool tailTaken = false;
};

} // namespace trackwright
