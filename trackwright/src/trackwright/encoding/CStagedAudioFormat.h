#pragma once

#include <string>

#include "qmx2/sources/IAudioFormat.h"
#include "veko/base/CObject.h"
#include "veko/uri/IURI.h"

namespace trackwright {

// A writer made for a hidden name beside the output (see OutputFiles.h),
// answering as the writer of the output itself. commit puts the finished
// file under the output's name; without a commit (a failed or cancelled
// encode) the hidden file is removed when the writer is closed by discard
// or destroyed.
class CStagedAudioFormat : public veko::CObject, public virtual qmx2::common::IAudioFormat {
public:
  CStagedAudioFormat(qmx2::common::IAudioFormat* inner, veko::IURI* finalUri, std::string stagingPath,
                     std::string finalPath);
  ~CStagedAudioFormat() override;

  bool isOpened() override { return !discarded && inner->isOpened(); }
  void open() override;
  void close() override;
  veko::P<veko::IURI> getURI() override { return finalUri; }
  bool isLicenceFree() override { return inner->isLicenceFree(); }
  veko::String getPluginName() override { return inner->getPluginName(); }
  int64_t getEstimatedSizeBytes(double duration) override { return inner->getEstimatedSizeBytes(duration); }
  int32_t getSampleRate() override { return inner->getSampleRate(); }
  int32_t getChannelCount() override { return inner->getChannelCount(); }
  int32_t getBytesPerSample() override { return inner->getBytesPerSample(); }
  void setAudioQuality(double quality) override { inner->setAudioQuality(quality); }
  void setAudioBitRate(int32_t nominal, int32_t min, int32_t max) override {
    inner->setAudioBitRate(nominal, min, max);
  }
  void writeAudioChunk(qmx2::audio::IAudioChunk* chunk) override { inner->writeAudioChunk(chunk); }

  // Closes the writer and renames its file into place.
  void commit();
  // Closes the writer (errors ignored) and removes its file; the writer
  // then answers as closed.
  void discard() noexcept;
  const std::string& getFinalPath() const { return finalPath; }

  // An error text of the writer with the hidden name replaced by the
  // output's: the user never gave the hidden name, and it is gone once the
  // encode failed.
  veko::String publicText(const veko::String& text) const;

private:
  veko::P<qmx2::common::IAudioFormat> inner;
  veko::P<veko::IURI> finalUri;
  std::string stagingPath, finalPath;
  // A writer whose close failed during discard keeps saying it is open;
  // its file is gone, so nothing may close it again.
  bool discarded = false;
};

} // namespace trackwright
