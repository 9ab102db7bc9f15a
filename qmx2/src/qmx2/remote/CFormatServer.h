#pragma once

#include <string>

#include "qmx2/log/ILogManager.h"
#include "qmx2/remote/IFormatServer.h"
#include "veko/base/CObject.h"

namespace qmx2::common {

// The slave's side of a served writer. The one-way calls (open, the
// settings, the writes) cannot answer, so the first failure among them is
// kept, later writes are dropped, and close reports it.
class CFormatServer : public veko::CObject, public virtual IFormatServer {
public:
  CFormatServer(IFormat* format, ILogManager* log);

  bool isOpened() override { return format->isOpened(); }
  void open() override;
  // Throws the kept failure, or the writer's own on closing.
  void close() override;
  veko::P<veko::IURI> getURI() override { return format->getURI(); }
  bool isLicenceFree() override { return format->isLicenceFree(); }
  veko::String getPluginName() override { return format->getPluginName(); }
  int64_t getEstimatedSizeBytes(double duration) override { return format->getEstimatedSizeBytes(duration); }

  IQMXPlugin::SFormatParams getVideoParameter() override;
  void writeFrame(IQMXPicture* picture) override;
  int32_t getWantedImageType() override { return video ? video->getWantedImageType() : 0; }

  int32_t getSampleRate() override { return audio ? audio->getSampleRate() : 0; }
  int32_t getChannelCount() override { return audio ? audio->getChannelCount() : 0; }
  int32_t getBytesPerSample() override { return audio ? audio->getBytesPerSample() : 0; }
  void setAudioQuality(double quality) override;
  void setAudioBitRate(int32_t nominal, int32_t min, int32_t max) override;
  void writeAudioChunk(qmx2::audio::IAudioChunk* chunk) override;

  veko::String getLog() override;

private:
  template <class F>
  void guarded(F&& step);

  veko::P<IFormat> format;
  veko::P<IVideoFormat> video;
  veko::P<IAudioFormat> audio;
  veko::P<ILogManager> log;
  bool failed = false;
  veko::String failure;
};

} // namespace qmx2::common
