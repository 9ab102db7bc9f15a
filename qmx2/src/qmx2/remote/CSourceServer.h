#pragma once

#include "qmx2/log/ILogManager.h"
#include "qmx2/remote/ISourceServer.h"
#include "veko/base/CObject.h"

namespace qmx2::common {

// The slave's side of a served source: passes each call to the plug-in's
// source; the parts of a kind that the source is not answer neutral values.
// getLog hands out the slave's framework log once and empties it.
class CSourceServer : public veko::CObject, public virtual ISourceServer {
public:
  CSourceServer(ISource* source, ILogManager* log);

  bool isOpened() override { return source->isOpened(); }
  void open() override { source->open(); }
  void close() override { source->close(); }
  void skipToTime(double time) override { source->skipToTime(time); }
  double getDuration() override { return source->getDuration(); }
  int32_t getBufferStatus() override { return source->getBufferStatus(); }
  bool isEOF() override { return source->isEOF(); }
  void setStartTime(double time) override { source->setStartTime(time); }
  double getStartTime() override { return source->getStartTime(); }
  veko::P<veko::IURI> getURI() override { return source->getURI(); }
  bool isLicenceFree() override { return source->isLicenceFree(); }
  veko::String getPluginName() override { return source->getPluginName(); }

  void setMaxSize(int32_t width, int32_t height) override;
  int32_t getWidth() override { return video ? video->getWidth() : 0; }
  int32_t getHeight() override { return video ? video->getHeight() : 0; }
  double peekNextPictureTimestamp() override { return video ? video->peekNextPictureTimestamp() : 0.0; }
  veko::P<IQMXPicture> getNextPicture() override;
  int32_t getPixelAspectNum() override { return video ? video->getPixelAspectNum() : 0; }
  int32_t getPixelAspectDen() override { return video ? video->getPixelAspectDen() : 0; }
  double getFrameDuration() override { return video ? video->getFrameDuration() : 0.0; }
  int32_t getFrameRateNum() override { return video ? video->getFrameRateNum() : 0; }
  int32_t getFrameRateDen() override { return video ? video->getFrameRateDen() : 0; }

  veko::P<IAudioStreamInfos> getAudioStreamInfos() override;
  void setAudioStream(int32_t index) override;
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override;
  int32_t getSampleRate() override { return audio ? audio->getSampleRate() : 0; }
  int32_t getChannelCount() override { return audio ? audio->getChannelCount() : 0; }
  int32_t getBytesPerSample() override { return audio ? audio->getBytesPerSample() : 0; }
  int32_t getChannelConfiguration() override { return audio ? audio->getChannelConfiguration() : 0; }

  veko::String getLog() override;
  // Chunks until maxChunks (at most CAudioChunkBatch::MaxChunks), about
  // 1 MiB, no chunk or the end of the source.
  veko::P<CAudioChunkBatch> getNextAudioChunks(int32_t maxChunks) override;

private:
  veko::P<ISource> source;
  veko::P<IVideoSource> video;
  veko::P<IAudioSource> audio;
  veko::P<ILogManager> log;
};

// The slave log for getLog: the framework log's XML, after which it is
// emptied; empty without a log or without entries.
veko::String takeSlaveLog(ILogManager* log);

} // namespace qmx2::common
