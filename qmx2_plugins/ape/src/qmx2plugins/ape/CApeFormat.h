#pragma once

#include <functional>
#include <memory>

#include "apesdk/IAPECompress.h"
#include "qmx2/context/IQMXContext.h"
#include "qmx2/sources/IAudioFormat.h"
#include "veko/base/CObject.h"
#include "veko/uri/IURI.h"

namespace qmx2::ape {

class CApeIo;

// Writes the chunks it is given, already in its own format, as a Monkey's
// Audio file at the normal level. Quality and bit rate mean nothing here.
class CApeFormat : public veko::CObject, public virtual qmx2::common::IAudioFormat {
public:
  static constexpr int64_t MaxAudioBytes = 0x32000000;
  using CompressorFactory = std::function<APE::IAPECompress*()>;

  CApeFormat(qmx2::common::IQMXContext* context, const veko::String& pluginName, veko::IURI* uri, int32_t sampleRate,
             int32_t channels, int32_t bytesPerSample, CompressorFactory factory = nullptr);
  ~CApeFormat() override;

  bool isOpened() override { return io != nullptr; }
  void open() override;
  void close() override;
  veko::P<veko::IURI> getURI() override { return uri; }
  bool isLicenceFree() override { return true; }
  veko::String getPluginName() override { return pluginName; }
  int64_t getEstimatedSizeBytes(double) override { return -1; }

  int32_t getSampleRate() override { return sampleRate; }
  int32_t getChannelCount() override { return channels; }
  int32_t getBytesPerSample() override { return bytesPerSample; }
  void setAudioQuality(double) override {}
  void setAudioBitRate(int32_t, int32_t, int32_t) override {}
  void writeAudioChunk(qmx2::audio::IAudioChunk* chunk) override;

  // The record StartEx was given by the last open.
  const APE::WAVEFORMATEX& getWaveFormat() const { return waveFormat; }

private:
  veko::P<veko::IURI> uri;
  veko::P<qmx2::common::IQMXContext> context;
  int32_t sampleRate, channels, bytesPerSample;
  std::shared_ptr<CApeIo> io;
  std::unique_ptr<APE::IAPECompress> compressor;
  veko::String pluginName;
  APE::WAVEFORMATEX waveFormat{};
  CompressorFactory factory;
};

} // namespace qmx2::ape
