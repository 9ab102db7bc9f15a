#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/CThreadSafeList.h"
#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2/remote/CEmbeddedMutex.h"
#include "qmx2/remote/CAudioRingSlots.h"
#include "qmx2/remote/CSlaveHandler.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2/sources/IVideoSource.h"
#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "qmx2/remote/CAudioChunkBatch.h"
#include "veko/sync/ISignal.h"
#include "veko/threads/IThread.h"

namespace qmx2::common {

// The source of a boxed plug-in: the real source lives in a slave started
// at the first open. Every call into the slave is made under one lock; a
// call that fails on the pipe (time-out, slave gone, broken reply) ends the
// slave, so the source then answers as closed and the next open starts a
// new one. Nested opens only count; the last close hands a slave that is
// in step to the pool of warm slaves (CSlavePool), where the next open of a
// source of the same plug-in finds it, and ends any other. A source for
// audio alone that was closed before anything was read from it (a plug-in
// handler's trial open) leaves its remote source (and their ring) parked
// in that slave: its own next open, while the slave still waits, reopens
// it there instead of making a new one. isOpened is
// answered from the last open's answer while the slave runs. With
// the context's flag 2 a thread keeps up to three pictures ahead. A source
// made for audio alone reads chunks ahead, several per round trip; a seek,
// a change of stream, open and close drop what was read ahead. Its sample
// bytes then come through a ring of shared memory, which the slave fills
// ahead while the chunks it gave are used; the slots come through a queue
// in the ring's header, the pipe only when the queue has none.
class CEncapsulatedSource : public virtual IVideoSource, public virtual IAudioSource, public veko::CObject {
public:
  CEncapsulatedSource(IQMXContext* context, const veko::String& pluginName, veko::IURI* uri, int32_t types,
                      const IQMXPlugin::SSourceParams* params, CThreadSafeList<veko::IURI>* uriList);
  ~CEncapsulatedSource() override;

  bool isOpened() override;
  void open() override;
  void close() override;
  void skipToTime(double time) override;
  double getDuration() override;
  int32_t getBufferStatus() override;
  bool isEOF() override;
  void setStartTime(double time) override;
  double getStartTime() override { return startTime; }
  veko::P<veko::IURI> getURI() override { return uri; }
  // False while not open.
  bool isLicenceFree() override;
  veko::String getPluginName() override { return pluginName; }

  void setMaxSize(int32_t width, int32_t height) override;
  int32_t getWidth() override;
  int32_t getHeight() override;
  // -1 at the end of the stream (no picture follows).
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
  int32_t getSampleRate() override { return params.sampleRate; }
  int32_t getChannelCount() override { return params.channelCount; }
  int32_t getBytesPerSample() override { return params.bytesPerSample; }
  int32_t getChannelConfiguration() override { return params.channelConfiguration; }

  // Process-wide: the bytes of the ring each audio-only boxed source shares
  // with its slave (0: no ring, chunks cross the pipe).
  static void setRingBytes(int32_t bytes) { ringBytes = bytes; }
  static int32_t getRingBytes() { return ringBytes; }

  // For tests: the slave of the open source (null when closed).
  veko::P<CSlaveHandler> getSlave();
  // For tests: the slave's source this one talks to (null when closed).
  veko::P<ISource> getRemoteSource() { return sourceGuard->getObject(); }
  int32_t getOpenCount() { return openCount; }

private:
  // Runs one call into the slave under the lock; a failure of the pipe
  // (not an error reply of the slave) ends the slave before it passes on.
  template <class F>
  auto remote(F&& call) -> decltype(call());
  // mayReuse: a warm slave of the pool may serve it.
  void openFirst(bool mayReuse = true);
  // keepSlave: the slave is in step and goes to the pool instead of ending.
  void tearDown(bool keepSlave = false);
  void fetchSlaveLog();
  void prefetchPictures();
  void prefetchLoop();
  bool waitForPicture();
  void stopPrefetch();
  void clearQueue();
  // Under the lock: whether chunks are read ahead, and dropping them.
  bool readsAhead();
  void dropReadAhead();
  // Under the lock: the next chunks (or the end) from the slave.
  void fillReadAhead(IAudioSource* audio);
  // Under the lock: whether a closed remote source may wait in its slave.
  bool parks();
  // Under the lock, with the slave that holds this source's parked one.
  // True when the parked source is still open over an unchanged file.
  bool resumeParked();
  // Under the lock, with a new remote source: shares a ring with it.
  void attachRing(ISource* source);
  int32_t cachedVideoValue(int32_t& cache, int32_t (IVideoSource::*get)());

  uint32_t lastLogFetch = 0;
  int32_t openCount = 0;
  veko::P<CEmbeddedMutex<ISource>> sourceGuard;
  veko::P<CEmbeddedMutex<IVideoSource>> videoGuard;
  veko::P<CEmbeddedMutex<IAudioSource>> audioGuard;
  veko::P<veko::IMutex> lock;
  veko::P<IQMXContext> context;
  veko::P<CThreadSafeList<veko::IURI>> uriList;
  veko::P<veko::CException> prefetchError;
  // Names this source to the slave pool when its closed remote source is parked.
  uint64_t parkToken;
  bool videoWanted;
  veko::P<CSlaveHandler> slave;
  // What the remote source answered isOpened after the last open.
  bool remoteOpened = false;
  // Chunks were asked for (or a seek or stream change made) since the open.
  bool readSinceOpen = false;
  // The slave came from the pool and has not answered a call yet.
  bool reusedUntried = false;
  veko::String pluginName;
  int32_t types;
  veko::P<veko::IURI> uri;
  IQMXPlugin::SSourceParams params;
  veko::P<veko::IThread> prefetchThread;
  veko::P<veko::ISignal> stopSignal;
  veko::P<veko::ISignal> spaceSignal;
  // Set whenever a picture (or the end) is queued.
  veko::P<veko::ISignal> pictureSignal;
  double startTime = 0;
  int32_t maxWidth = 0;
  int32_t maxHeight = 0;
  double durationCache = -1.0;
  veko::P<veko::IMutex> queueMutex;
  std::deque<veko::P<IQMXPicture>> pictureQueue;
  // Counts seeks, under queueMutex: a picture fetched before a seek is
  // dropped instead of queued after it.
  uint64_t seekGeneration = 0;
  double frameDurationCache = -1.0;
  int32_t widthCache = -1;
  int32_t heightCache = -1;
  int32_t pixelAspectNumCache = -1;
  int32_t pixelAspectDenCache = -1;
  int32_t frameRateNumCache = -1;
  int32_t frameRateDenCache = -1;
  // Chunks read ahead from the slave, under the lock; the end flag tells
  // that the slave's source was at its end after the last of them.
  veko::P<CAudioChunkBatch> readAhead;
  // The stream last chosen (a new source reads stream 0).
  int32_t audioStream = 0;
  // The ring shared with the slave's source, when it took one.
  veko::P<CAudioRingSlots> audioRing;

  static std::atomic<int32_t> ringBytes;
  static std::atomic<uint64_t> lastParkToken;
};

} // namespace qmx2::common
