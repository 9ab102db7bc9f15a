#include "qmx2/remote/CEncapsulatedSource.h"
#include "qmx2/remote/SlaveCalls.h"

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <string>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/common/Latin1.h"
#include "qmx2/log/ILogManager.h"
#include "qmx2/picture/IQMXPicture.h"
#include "qmx2/remote/CSlavePool.h"
#include "qmx2/remote/CSourceClient.h"
#include "qmx2/sources/IAudioStreamInfos.h"
#include "veko/base/Cast.h"
#include "veko/text/CStringFormat.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace qmx2::common {

using veko::P;
using veko::String;

namespace {

constexpr int64_t PictureWaitMs = 5000;
constexpr size_t MaxQueuedPictures = 3;
// Chunks asked for in one round trip, through the pipe or the ring.
constexpr int32_t ReadAheadChunks = 32;
constexpr int32_t RingChunks = 128;

// False for what is no regular local file: its state cannot be told.
bool stampOf(veko::IURI* uri, CSlaveHandler::SFileStamp& stamp) {
  if (!uri) return false;
  std::string path;
  try {
    path = veko::uriToPath(*uri).toStdString();
  } catch (const veko::CException&) {
    return false;
  }
  struct stat info;
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.size = static_cast<int64_t>(info.st_size);
  stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.changed = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  return true;
}

} // namespace

std::atomic<int32_t> CEncapsulatedSource::ringBytes{512 << 10};
std::atomic<uint64_t> CEncapsulatedSource::lastParkToken{0};

CEncapsulatedSource::CEncapsulatedSource(IQMXContext* c, const String& name, veko::IURI* u, int32_t t,
                                         const IQMXPlugin::SSourceParams* p, CThreadSafeList<veko::IURI>* list)
    : sourceGuard(veko::makeP<CEmbeddedMutex<ISource>>(false)),
      videoGuard(veko::makeP<CEmbeddedMutex<IVideoSource>>(false)),
      audioGuard(veko::makeP<CEmbeddedMutex<IAudioSource>>(false)), lock(veko::createMutex()), context(c),
      uriList(list), parkToken(++lastParkToken), videoWanted((t & 1) != 0), pluginName(name), types(t), uri(u ? u->clone() : nullptr) {
  sourceGuard->setMutex(lock.get());
  videoGuard->setMutex(lock.get());
  audioGuard->setMutex(lock.get());
  std::memset(&params, 0, sizeof params);
  if (p) std::memcpy(&params, p, sizeof params);
}

CEncapsulatedSource::~CEncapsulatedSource() {
  // Released while open (a host lets go of a source it fetched from): closed
  // as the last close would, so a slave in step stays warm for the next one.
  try {
    if (openCount > 0) {
      openCount = 1;
      close();
    }
  } catch (...) {
  }
  try {
    stopPrefetch();
  } catch (...) {
  }
  CSlavePool::forget(parkToken);
  slave = nullptr;
  pictureQueue.clear();
}

template <class F>
auto CEncapsulatedSource::remote(F&& call) -> decltype(call()) {
  return callSlave(lock, slave, std::forward<F>(call));
}

P<CSlaveHandler> CEncapsulatedSource::getSlave() {
  veko::CMutexLock guard(lock);
  return slave;
}

bool CEncapsulatedSource::isOpened() {
  veko::CMutexLock guard(lock);
  // Only an open or close changes the remote source's state, and each asks
  // it afterwards: what it answered then holds while its slave runs.
  if (!slave || !slave->hasProcess() || !sourceGuard->getObject()) return false;
  P<veko::IProcess> process = slave->getProcess();
  return remoteOpened && process && !process->hasExited();
}

void CEncapsulatedSource::open() {
  veko::CMutexLock guard(lock);
  if (openCount > 0) {
    ++openCount;
    return;
  }
  try {
    openFirst();
  } catch (...) {
    // A kept slave that had died while it waited fails the first call made
    // into it: that open starts over once with a slave of its own.
    bool retry = slave && reusedUntried;
    // A failed first open leaves nothing behind: the next one starts over.
    tearDown();
    if (!retry) throw;
    try {
      openFirst(false);
    } catch (...) {
      tearDown();
      throw;
    }
  }
  openCount = 1;
}

void CEncapsulatedSource::openFirst(bool mayReuse) {
  bool resumed = false;
  bool stillOpen = false;
  dropReadAhead();
  remoteOpened = false;
  if (!slave) {
    reusedUntried = false;
    if (mayReuse) slave = CSlavePool::take(context.get(), pluginName, uriList.get(), parkToken);
    reusedUntried = slave != nullptr;
    resumed = slave && slave->isParkedFor(parkToken);
    if (resumed) stillOpen = resumeParked();
  }
  if (!sourceGuard->getObject()) {
    if (!slave) slave = veko::makeP<CSlaveHandler>(context.get(), pluginName, SlavePriority, uriList.get());
    params.keepOpened = 1;
    P<IQMXPlugin> client = slave->getClient();
    // The slave's log crosses at most once per interval, whoever asks.
    lastLogFetch = slave->getLogFetchedAt();
    P<ISource> source = remote([&] { return client->tryCreateSource(uri.get(), types, false, &params); });
    reusedUntried = false;
    if (!source) {
      // The plug-in refused: its slave is as good as before and may serve the next source.
      CSlavePool::give(slave);
      slave = nullptr;
      throw CQMXError(withURI("could not create source \"%s\" in slave", uri.get()));
    }
    sourceGuard->setObject(source.get());
    // A new source reads its first stream.
    audioStream = 0;
    videoGuard->setObject(veko::castTo<IVideoSource>(source.get()));
    audioGuard->setObject(veko::castTo<IAudioSource>(source.get()));
    remote([&] { source->setStartTime(startTime); });
    if (readsAhead()) attachRing(source.get());
    if (P<IVideoSource> video = videoGuard->getObject(); video && maxWidth > 0 && maxHeight > 0)
      remote([&] { video->setMaxSize(maxWidth, maxHeight); });
  }
  P<ISource> source = sourceGuard->getObject();
  if (!source) throw CQMXError(withURI("source could not be created \"%s\"", uri.get()));
  queueMutex = veko::createMutex();
  // The plug-in keeps the source it tested open (keepOpened): then no open
  // is sent. A parked source was closed by this one: it needs no asking.
  bool wasOpen = remote([&] {
    bool opened = !resumed && source->isOpened();
    if (!opened && !stillOpen) source->open();
    return opened;
  });
  // The open is one-way: a slave that died in it, or one that stopped while
  // it waited with the source left open, shows here.
  remoteOpened = wasOpen || remote([&] { return slave->isConnected() && source->isOpened(); });
  // A kept slave has answered.
  reusedUntried = false;
  readSinceOpen = false;
  if (!slave->isConnected() || !slave->hasProcess())
    throw CQMXError(withURI("source could not be created - slave crashed after opening \"%s\"", uri.get()));
  // Only pictures are fetched ahead.
  if (!prefetchThread && videoWanted && context && context->getContextFlag2()) {
    stopSignal = veko::createSignal();
    stopSignal->reset();
    spaceSignal = veko::createSignal();
    spaceSignal->set();
    pictureSignal = veko::createSignal();
    prefetchThread =
        veko::getThreadManager()->createThread(veko::SThreadStart::of(this, &CEncapsulatedSource::prefetchPictures));
    prefetchThread->setPriority(4);
  }
  fetchSlaveLog();
}

bool CEncapsulatedSource::parks() {
  // Audio alone: a video source keeps pictures and sizes of its own.
  // Only a source nothing was read from since its open: read-ahead or a
  // seek may have moved the remote one, and a plug-in's reopen need not
  // go back to the start, while a new source starts there.
  return !(types & 1) && !readSinceOpen && sourceGuard->getObject() != nullptr;
}

bool CEncapsulatedSource::resumeParked() {
  CSlaveHandler::SParked parked = slave->unpark();
  P<ISource> source = parked.source;
  sourceGuard->setObject(source.get());
  videoGuard->setObject(veko::castTo<IVideoSource>(source.get()));
  audioGuard->setObject(veko::castTo<IAudioSource>(source.get()));
  audioRing = parked.ring;
  // The stream it read stays chosen; the start time may have changed while closed.
  remote([&] { source->setStartTime(startTime); });
  if (!parked.open) return false;
  CSlaveHandler::SFileStamp now;
  if (stampOf(uri.get(), now) && now == parked.stamp) return true;
  // The file changed while the source waited open: it opens anew.
  remote([&] { source->close(); });
  return false;
}

void CEncapsulatedSource::attachRing(ISource* source) {
  audioRing = nullptr;
  int32_t bytes = ringBytes.load();
  if (bytes <= 0) return;
  auto* client = veko::checkedCastTo<CSourceClient>(source);
  auto attach = [&](CSharedAudioRing& ring) {
    bool attached = remote([&] { return client->attachAudioRing(ring.getName(), ring.getSize()); });
    // Attached or not, the name has done its work.
    ring.unlinkName();
    return attached;
  };
  // The slave's last ring first: it is mapped on both ends already. A slave
  // whose earlier source still holds it refuses, and gets a new one.
  P<CSharedAudioRing> ring = slave->takeIdleRing(bytes);
  if (!ring || !attach(*ring)) {
    try {
      ring = CSharedAudioRing::create(bytes);
    } catch (const veko::CException&) {
      // No shared memory here: the chunks cross the pipe.
      return;
    }
    if (!attach(*ring)) return;
  }
  slave->setRing(ring.get());
  audioRing = veko::makeP<CAudioRingSlots>(ring.get());
  client->setAudioRing(audioRing.get());
}

void CEncapsulatedSource::tearDown(bool keepSlave) {
  veko::CMutexLock guard(lock);
  dropReadAhead();
  remoteOpened = false;
  audioRing = nullptr;
  videoGuard->setObject(nullptr);
  audioGuard->setObject(nullptr);
  sourceGuard->setObject(nullptr);
  if (slave && keepSlave) CSlavePool::give(slave);
  else if (slave) slave->killSlave();
  slave = nullptr;
}

void CEncapsulatedSource::close() {
  {
    veko::CMutexLock guard(lock);
    if (openCount <= 0) return;
    if (--openCount > 0) return;
  }
  try {
    fetchSlaveLog();
  } catch (const veko::CException&) {
    // A slave that went cannot keep the source from closing.
  }
  stopPrefetch();
  clearQueue();
  veko::CMutexLock guard(lock);
  // A slave whose source was told to close holds no open file: it is kept
  // warm for the next source of its plug-in. The close is one-way; a slave
  // that failed in it fails the next source's first call, which then
  // starts a slave of its own.
  bool inStep = false;
  bool leftOpen = false;
  CSlaveHandler::SFileStamp stamp;
  if (P<ISource> source = sourceGuard->getObject(); source && slave && slave->hasProcess()) {
    // A source nothing was read from (a plug-in handler's trial open) stays
    // open in its slave: the open that mostly follows then costs no second
    // open of the file. Only over a local file, checked again at that open;
    // the slave closes it when it serves another source or quits.
    if (parks() && stampOf(uri.get(), stamp) && slave->isAlive()) {
      inStep = true;
      leftOpen = true;
    } else {
      try {
        remote([&] { source->close(); });
        inStep = slave->isAlive();
      } catch (const veko::CException&) {
      }
    }
  }
  // Closed, the remote source waits in its slave for this source's next open.
  if (inStep && parks()) slave->park(parkToken, {sourceGuard->getObject(), audioRing, leftOpen, stamp});
  queueMutex = nullptr;
  tearDown(inStep);
}

void CEncapsulatedSource::skipToTime(double time) {
  veko::CMutexLock guard(lock);
  P<ISource> source = sourceGuard->getObject();
  if (!source) return;
  readSinceOpen = true;
  dropReadAhead();
  remote([&] { source->skipToTime(time); });
  if (context && context->getContextFlag2() && queueMutex) {
    veko::CMutexLock queueGuard(queueMutex);
    ++seekGeneration;
    pictureQueue.clear();
    if (pictureSignal) pictureSignal->reset();
    if (spaceSignal) spaceSignal->set();
  }
}

double CEncapsulatedSource::getDuration() {
  if (durationCache >= 0) return durationCache;
  veko::CMutexLock guard(lock);
  P<ISource> source = sourceGuard->getObject();
  if (!source) return 0;
  durationCache = remote([&] { return source->getDuration(); });
  return durationCache;
}

int32_t CEncapsulatedSource::getBufferStatus() {
  veko::CMutexLock guard(lock);
  P<ISource> source = sourceGuard->getObject();
  return source ? remote([&] { return source->getBufferStatus(); }) : 100;
}

bool CEncapsulatedSource::isEOF() {
  veko::CMutexLock guard(lock);
  P<ISource> source = sourceGuard->getObject();
  if (!source) return true;
  readSinceOpen = true;
  // Chunks read ahead are still to come; after them the slave's answer is known.
  if (readAhead && readAhead->getCount() > 0) return false;
  if (readAhead && readAhead->isEnd()) return true;
  // Reading ahead, the next chunks or the end say it without a call of its own.
  if (P<IAudioSource> audio = audioGuard->getObject(); audio && readsAhead()) {
    fillReadAhead(audio.get());
    if (readAhead->getCount() > 0) return false;
    if (readAhead->isEnd()) return true;
  }
  return remote([&] { return source->isEOF(); });
}

void CEncapsulatedSource::setStartTime(double time) {
  veko::CMutexLock guard(lock);
  startTime = time;
  // The start time changes no chunk: what was read ahead stays.
  if (P<ISource> source = sourceGuard->getObject()) remote([&] { source->setStartTime(time); });
}

bool CEncapsulatedSource::isLicenceFree() {
  veko::CMutexLock guard(lock);
  P<ISource> source = sourceGuard->getObject();
  return source ? remote([&] { return source->isLicenceFree(); }) : false;
}

void CEncapsulatedSource::setMaxSize(int32_t width, int32_t height) {
  veko::CMutexLock guard(lock);
  maxWidth = width;
  maxHeight = height;
  if (P<IVideoSource> video = videoGuard->getObject()) remote([&] { video->setMaxSize(width, height); });
}

int32_t CEncapsulatedSource::cachedVideoValue(int32_t& cache, int32_t (IVideoSource::*get)()) {
  if (cache >= 0) return cache;
  veko::CMutexLock guard(lock);
  P<IVideoSource> video = videoGuard->getObject();
  if (!video) return 0;
  cache = remote([&] { return (video.get()->*get)(); });
  return cache;
}

int32_t CEncapsulatedSource::getWidth() { return cachedVideoValue(widthCache, &IVideoSource::getWidth); }
int32_t CEncapsulatedSource::getHeight() { return cachedVideoValue(heightCache, &IVideoSource::getHeight); }
int32_t CEncapsulatedSource::getPixelAspectNum() {
  return cachedVideoValue(pixelAspectNumCache, &IVideoSource::getPixelAspectNum);
}
int32_t CEncapsulatedSource::getPixelAspectDen() {
  return cachedVideoValue(pixelAspectDenCache, &IVideoSource::getPixelAspectDen);
}
int32_t CEncapsulatedSource::getFrameRateNum() {
  return cachedVideoValue(frameRateNumCache, &IVideoSource::getFrameRateNum);
}
int32_t CEncapsulatedSource::getFrameRateDen() {
  return cachedVideoValue(frameRateDenCache, &IVideoSource::getFrameRateDen);
}

double CEncapsulatedSource::getFrameDuration() {
  if (frameDurationCache > 0) return frameDurationCache;
  veko::CMutexLock guard(lock);
  P<IVideoSource> video = videoGuard->getObject();
  double d = video ? remote([&] { return video->getFrameDuration(); }) : 0.0;
  frameDurationCache = d;
  return d;
}

P<IAudioStreamInfos> CEncapsulatedSource::getAudioStreamInfos() {
  veko::CMutexLock guard(lock);
  P<IAudioSource> audio = audioGuard->getObject();
  return audio ? remote([&] { return audio->getAudioStreamInfos(); }) : nullptr;
}

void CEncapsulatedSource::setAudioStream(int32_t index) {
  veko::CMutexLock guard(lock);
  if (P<IAudioSource> audio = audioGuard->getObject()) {
    readSinceOpen = true;
    // Another stream starts afresh; the stream already chosen goes on.
    if (index != audioStream) dropReadAhead();
    audioStream = index;
    remote([&] { audio->setAudioStream(index); });
  }
}

P<audio::IAudioChunk> CEncapsulatedSource::getNextAudioChunk() {
  fetchSlaveLog();
  veko::CMutexLock guard(lock);
  P<IAudioSource> audio = audioGuard->getObject();
  if (!audio) return nullptr;
  readSinceOpen = true;
  if (!readsAhead()) return remote([&] { return audio->getNextAudioChunk(); });
  if (!readAhead || readAhead->getCount() == 0) {
    // The end stays the end until a seek or a change of stream drops it.
    if (readAhead && readAhead->isEnd()) return nullptr;
    fillReadAhead(audio.get());
  }
  return readAhead->take();
}

void CEncapsulatedSource::fillReadAhead(IAudioSource* audio) {
  auto* server = veko::castTo<ISourceServer>(audio);
  if (audioRing)
    readAhead = remote([&] { return server->getNextAudioSlots(RingChunks)->getChunks(); });
  else
    readAhead = remote([&] { return server->getNextAudioChunks(ReadAheadChunks); });
}

bool CEncapsulatedSource::readsAhead() {
  // With pictures the slave's source may share one position: read exactly.
  return !(types & 1) && veko::castTo<ISourceServer>(audioGuard->getObject().get()) != nullptr;
}

void CEncapsulatedSource::dropReadAhead() { readAhead = nullptr; }

void CEncapsulatedSource::fetchSlaveLog() {
  veko::CMutexLock guard(lock);
  P<ISource> source = sourceGuard->getObject();
  if (!source || !slave || !slave->hasProcess() || !slave->isConnected()) return;
  uint32_t now = tickCount();
  if (lastLogFetch != 0 && now - lastLogFetch <= LogFetchIntervalMs) return;
  auto* client = veko::checkedCastTo<CSourceClient>(source.get());
  String text = remote([&] { return client->getLog(); });
  P<ILogManager> log = context ? context->getLogManager() : nullptr;
  if (!text.isEmpty() && log) log->logXmlText(log->getLogLevel(), text);
  lastLogFetch = now == 0 ? 1 : now;
  slave->setLogFetchedAt(lastLogFetch);
}

// The prefetch thread's body: its failure is kept for getNextPicture.
void CEncapsulatedSource::prefetchPictures() {
  try {
    prefetchLoop();
    return;
  } catch (const veko::CException& e) {
    prefetchError = e.clone();
  } catch (const std::exception& e) {
    prefetchError = veko::makeP<veko::CError>(String::fromUTF8(e.what()), lit("std::exception in CEncapsulatedSource"));
  } catch (...) {
    prefetchError = veko::makeP<veko::CError>(lit("unknown exception in buffering thread"), lit("CEncapsulatedSource"));
  }
  stopSignal->set();
  if (pictureSignal) pictureSignal->set();
}

void CEncapsulatedSource::prefetchLoop() {
  for (;;) {
    if (stopSignal->isSet() || !videoWanted) return;
    bool space = spaceSignal->wait(1000);
    if (stopSignal->isSet()) return;
    {
      veko::CMutexLock queueGuard(queueMutex);
      if (!space || pictureQueue.size() >= MaxQueuedPictures) {
        spaceSignal->reset();
        continue;
      }
    }
    uint64_t generation;
    P<IQMXPicture> picture;
    {
      // A seek counts its generation under the source lock: read it there, so a
      // picture fetched right after a seek is not taken for one from before it.
      veko::CMutexLock guard(lock);
      {
        veko::CMutexLock queueGuard(queueMutex);
        generation = seekGeneration;
      }
      P<IVideoSource> video = videoGuard->getObject();
      if (!video) return;
      if (!remote([&] { return video->isEOF(); })) picture = remote([&] { return video->getNextPicture(); });
    }
    veko::CMutexLock queueGuard(queueMutex);
    // Fetched from before a seek: the thread fetches again from the new place.
    if (generation != seekGeneration) continue;
    pictureQueue.push_back(picture);
    pictureSignal->set();
    if (pictureQueue.size() >= MaxQueuedPictures) spaceSignal->reset();
  }
}

bool CEncapsulatedSource::waitForPicture() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PictureWaitMs);
  for (;;) {
    {
      veko::CMutexLock queueGuard(queueMutex);
      if (!pictureQueue.empty()) return true;
      pictureSignal->reset();
    }
    if (prefetchError) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw veko::CError(lit("CEncapsulatedSource: timeout while prefetching image"), String());
    pictureSignal->wait(left.count());
  }
}

P<IQMXPicture> CEncapsulatedSource::getNextPicture() {
  P<IVideoSource> video;
  {
    veko::CMutexLock guard(lock);
    video = videoGuard->getObject();
  }
  if (!video) return nullptr;
  fetchSlaveLog();
  if (prefetchError) throw veko::CException(prefetchError->getMessage(), prefetchError->getType());
  if (context && context->getContextFlag2() && prefetchThread) {
    if (!waitForPicture()) throw veko::CException(prefetchError->getMessage(), prefetchError->getType());
    veko::CMutexLock queueGuard(queueMutex);
    P<IQMXPicture> front = pictureQueue.front();
    // The end of the stream stays queued: every later call answers null.
    if (front) pictureQueue.pop_front();
    spaceSignal->set();
    return front;
  }
  veko::CMutexLock guard(lock);
  return remote([&] { return video->getNextPicture(); });
}

double CEncapsulatedSource::peekNextPictureTimestamp() {
  P<IVideoSource> video;
  {
    veko::CMutexLock guard(lock);
    video = videoGuard->getObject();
  }
  if (!video) return 0;
  if (context && context->getContextFlag2() && prefetchThread) {
    if (!waitForPicture()) throw veko::CException(prefetchError->getMessage(), prefetchError->getType());
    veko::CMutexLock queueGuard(queueMutex);
    P<IQMXPicture> front = pictureQueue.front();
    return front ? front->getTimestamp() : -1.0;
  }
  veko::CMutexLock guard(lock);
  return remote([&] { return video->peekNextPictureTimestamp(); });
}

void CEncapsulatedSource::stopPrefetch() {
  if (stopSignal) stopSignal->set();
  if (prefetchThread) prefetchThread->join(0);
  prefetchThread = nullptr;
  stopSignal = nullptr;
}

void CEncapsulatedSource::clearQueue() {
  if (!queueMutex) {
    pictureQueue.clear();
    return;
  }
  veko::CMutexLock queueGuard(queueMutex);
  pictureQueue.clear();
}

} // namespace qmx2::common
