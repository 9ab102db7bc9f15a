#pragma once

#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2plugins/common/CPcmChunkMaker.h"
#include "veko/base/CObject.h"

namespace veko {
class ISeekableOutStream;
}

namespace qmx2plugins::wav {

// Writes the chunks it is given, in the record's PCM format, as a WAVE
// file; close fills in the sizes. Quality and bit rate mean nothing to
// PCM. A file that would pass the 4 GiB of a RIFF size field is refused
// with CQMXError rather than written with wrong sizes.
class CWavFormat : public veko::CObject, public virtual qmx2::common::IAudioFormat {
public:
  // CQMXError for a format other than 1 to 8 channels of 1 to 4 bytes.
  CWavFormat(veko::IURI* uri, const qmx2::common::IQMXPlugin::SFormatParams& params);
  ~CWavFormat() override;

  bool isOpened() override { return stream != nullptr; }
  void open() override;
  void close() override;
  veko::P<veko::IURI> getURI() override { return uri; }
  bool isLicenceFree() override { return true; }
  veko::String getPluginName() override;
  int64_t getEstimatedSizeBytes(double duration) override;

  int32_t getSampleRate() override { return format.rate; }
  int32_t getChannelCount() override { return format.channels; }
  int32_t getBytesPerSample() override { return format.bytesPerSample; }
  void setAudioQuality(double) override {}
  void setAudioBitRate(int32_t, int32_t, int32_t) override {}
  void writeAudioChunk(qmx2::audio::IAudioChunk* chunk) override;

private:
  veko::P<veko::IURI> uri;
  SPcmFormat format;
  veko::P<veko::ISeekableOutStream> stream;
  uint64_t dataSize = 0;
};

} // namespace qmx2plugins::wav
