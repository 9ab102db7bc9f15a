#pragma once

#include <atomic>
#include <mutex>

#include "qmx2/log/ILogManager.h"
#include "qmx2/remote/CAudioRingProducer.h"
#include "qmx2/remote/ISourceServer.h"
#include "veko/base/CObject.h"
#include "veko/sync/IMutex.h"

namespace qmx2::common {

// The slave's side of a served source: passes each call to the plug-in's
// source; the parts of a kind that the source is not answer neutral values.
// getLog hands out the slave's framework log once and empties it. With a
// ring attached, a thread reads chunks ahead into it; every call into the
// source is then made under one lock, and a seek, open, close or a change
// of stream drops what was read ahead (as the program drops its own).
class CSourceServer : public veko::CObject, public virtual ISourceServer {
public:
  CSourceServer(ISource* source, ILogManager* log);
  ~CSourceServer() override;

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

  void setMaxSize(int32_t width, int32_t height) override;
  int32_t getWidth() override;
  int32_t getHeight() override;
  double peekNextPictureTimestamp() override;
  veko::P<IQMXPicture> getNextPicture() override;
  int32_t getPixelAspectNum() override;
  int32_t getPixelAspectDen() override;
  double getFrameDuration() override;
  int32_t getFrameRateNum() override;
  int32_t getFrameRateDen() override;

  veko::P<IAudioStreamInfos> getAudioStreamInfos() override;
  void setAudioStream(int32_t index) override;
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override;
  int32_t getSampleRate() override;
  int32_t getChannelCount() override;
  int32_t getBytesPerSample() override;
  int32_t getChannelConfiguration() override;

  veko::String getLog() override;
  // Chunks until maxChunks (at most CAudioChunkBatch::MaxChunks), about
  // 1 MiB, no chunk or the end of the source.
  veko::P<CAudioChunkBatch> getNextAudioChunks(int32_t maxChunks) override;
  // False for a source without audio or a ring that cannot be attached.
  bool attachAudioRing(const veko::String& name, int32_t bytes) override;
  // Without a ring: an error reply.
  veko::P<CAudioSlotBatch> getNextAudioSlots(int32_t maxChunks) override;

private:
  // Takes the source lock for a call; the read-ahead thread gives way to it.
  void lockForCall();
  template <class F>
  auto locked(F&& call) -> decltype(call());
  // Under the lock: the next chunk, read ahead or from the source.
  veko::P<qmx2::audio::IAudioChunk> nextChunk();
  bool atEnd();
  void dropAhead();

  veko::P<ISource> source;
  veko::P<IVideoSource> video;
  veko::P<IAudioSource> audio;
  veko::P<ILogManager> log;
  veko::P<veko::IMutex> lock;
  // Set under the lock and producerAccess; read under either.
  veko::P<CAudioRingProducer> producer;
  std::mutex producerAccess;
  // Calls waiting for the lock; the producer reads it.
  std::atomic<int32_t> waitingCalls{0};
  // The stream last chosen; a new source reads stream 0.
  int32_t audioStream = 0;
};

// The slave log for getLog: the framework log's XML, after which it is
// emptied; empty without a log or without entries.
veko::String takeSlaveLog(ILogManager* log);

} // namespace qmx2::common
