/*
 * Forwards the calls of a video or audio writer to an object in a slave process.
 * createRemoteFormat() starts the slave and fills three guards with views of one remote writer;
 * later calls take the lock, fetch their view from its guard and run through remote(). The writing
 * calls then pass the slave's log on to the local one, at limited intervals. close() ends the
 * remote writer and drops slave and views, after which an open or an audio setting builds them
 * anew.
 */
#include "qmx2/remote/CEncapsulatedFormat.h"
#include "qmx2/remote/SlaveCalls.h"

#include <chrono>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/log/ILogManager.h"
#include "qmx2/picture/IQMXPicture.h"
#include "qmx2/plugin/ParamRecords.h"
#include "qmx2/remote/CFormatClient.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/text/CStringFormat.h"
#include "veko/uri/CURI.h"

namespace qmx2::common {

using veko::P;
using veko::String;

CEncapsulatedFormat::CEncapsulatedFormat(IQMXContext* c, const String& name, veko::IURI* u, int32_t t,
                                         const IQMXPlugin::SFormatParams* p, CThreadSafeList<veko::IURI>* list)
    : formatGuard(veko::makeP<CEmbeddedMutex<IFormat>>(false)),
      videoFormatGuard(veko::makeP<CEmbeddedMutex<IVideoFormat>>(false)),
      audioFormatGuard(veko::makeP<CEmbeddedMutex<IAudioFormat>>(false)), lock(veko::createMutex()),
      params(copyParamRecord(p)), uriList(list), types(t), context(c), uri(u ? veko::CURI::create(*u) : nullptr),
      pluginName(name) {
  // The guards are made without a mutex of their own and must get this one before anyone locks
  // them. Sharing it means that locking any guard keeps out calls through the other two.
  formatGuard->setMutex(lock.get());
  videoFormatGuard->setMutex(lock.get());
  audioFormatGuard->setMutex(lock.get());
}

// Lets go of the slave while the guards, the lock and the context still live.
CEncapsulatedFormat::~CEncapsulatedFormat() { slave = nullptr; }

template <class F>
auto CEncapsulatedFormat::remote(F&& call) -> decltype(call()) {
  return callSlave(lock, slave, std::forward<F>(call));
}

P<CSlaveHandler> CEncapsulatedFormat::getSlave() {
  veko::CMutexLock guard(lock);
  return slave;
}

// Only the first call does the work; while a slave is held, later calls just check that a writer
// is there.
void CEncapsulatedFormat::createRemoteFormat() {
  veko::CMutexLock guard(lock);
  if (!slave) {
    slave = veko::makeP<CSlaveHandler>(context.get(), pluginName, SlavePriority, uriList.get());
    P<IFormat> format;
    try {
      P<IQMXPlugin> client = slave->getClient();
      format = remote([&] { return client->tryCreateFormat(uri.get(), types, true, &params); });
    } catch (...) {
      // A slave that never served leaves nothing: the next try starts anew.
      slave = nullptr;
      throw;
    }
    // A null answer, unlike an exception, keeps the slave. Later calls then skip the creation and
    // end at the throw below, until close() drops the slave.
    if (!format) throw CQMXError(withURI("could not create format \"%s\" in slave", uri.get()));
    formatGuard->setObject(format.get());
    // The video and audio calls test their guard for null, so a writer without that side makes
    // them do nothing or return 0.
    videoFormatGuard->setObject(veko::castTo<IVideoFormat>(format.get()));
    audioFormatGuard->setObject(veko::castTo<IAudioFormat>(format.get()));
  }
  if (!formatGuard->getObject()) throw CQMXError(withURI("format could not be created \"%s\"", uri.get()));
}

bool CEncapsulatedFormat::isOpened() {
  veko::CMutexLock guard(lock);
  P<IFormat> format = formatGuard->getObject();
  // Asking never starts a slave: without one, or once its process is gone, the answer is false
  // with no call made.
  if (!slave || !format || !slave->hasProcess()) return false;
  return remote([&] { return format->isOpened(); });
}

void CEncapsulatedFormat::open() {
  createRemoteFormat();
  veko::CMutexLock guard(lock);
  P<IFormat> format = formatGuard->getObject();
  remote([&] { format->open(); });
}

// Called with the lock held. The views go before the slave they speak to, and the null slave is
// what lets createRemoteFormat() start again.
void CEncapsulatedFormat::dropRemote() {
  formatGuard->setObject(nullptr);
  videoFormatGuard->setObject(nullptr);
  audioFormatGuard->setObject(nullptr);
  slave = nullptr;
}

void CEncapsulatedFormat::close() {
  veko::CMutexLock guard(lock);
  P<IFormat> format = formatGuard->getObject();
  try {
    // Must run before dropRemote(), since the log can be read only through the remote writer.
    fetchSlaveLog();
    // Answers only once the slave has written and closed everything.
    if (format && slave && slave->hasProcess()) remote([&] { format->close(); });
    fetchSlaveLog();
  } catch (...) {
    // A failed close also clears everything, so the next open() starts a new slave, while the
    // error still reaches the caller.
    dropRemote();
    throw;
  }
  dropRemote();
}

bool CEncapsulatedFormat::isLicenceFree() {
  veko::CMutexLock guard(lock);
  P<IFormat> format = formatGuard->getObject();
  return format ? remote([&] { return format->isLicenceFree(); }) : false;
}

int64_t CEncapsulatedFormat::getEstimatedSizeBytes(double duration) {
  veko::CMutexLock guard(lock);
  P<IFormat> format = formatGuard->getObject();
  return format ? remote([&] { return format->getEstimatedSizeBytes(duration); }) : 0;
}

void CEncapsulatedFormat::writeFrame(IQMXPicture* picture) {
  {
    veko::CMutexLock guard(lock);
    if (P<IVideoFormat> video = videoFormatGuard->getObject()) remote([&] { video->writeFrame(picture); });
  }
  fetchSlaveLog();
}

int32_t CEncapsulatedFormat::getWantedImageType() {
  veko::CMutexLock guard(lock);
  P<IVideoFormat> video = videoFormatGuard->getObject();
  return video ? remote([&] { return video->getWantedImageType(); }) : 0;
}

void CEncapsulatedFormat::setAudioQuality(double quality) {
  // A setting may come before open(), so it creates the writer itself; writeAudioChunk() does not
  // and without a writer drops the chunk.
  createRemoteFormat();
  veko::CMutexLock guard(lock);
  if (P<IAudioFormat> audio = audioFormatGuard->getObject()) remote([&] { audio->setAudioQuality(quality); });
}

void CEncapsulatedFormat::setAudioBitRate(int32_t nominal, int32_t min, int32_t max) {
  createRemoteFormat();
  veko::CMutexLock guard(lock);
  if (P<IAudioFormat> audio = audioFormatGuard->getObject())
    remote([&] { audio->setAudioBitRate(nominal, min, max); });
}

void CEncapsulatedFormat::writeAudioChunk(audio::IAudioChunk* chunk) {
  {
    veko::CMutexLock guard(lock);
    if (P<IAudioFormat> audio = audioFormatGuard->getObject()) remote([&] { audio->writeAudioChunk(chunk); });
  }
  fetchSlaveLog();
}

// close() calls this with the lock already held, so the mutex must let one thread take it twice.
void CEncapsulatedFormat::fetchSlaveLog() {
  veko::CMutexLock guard(lock);
  P<IFormat> format = formatGuard->getObject();
  if (!format) return;
  uint32_t now = tickCount();
  // Zero means no fetch yet. The unsigned difference survives a wrap of the counter: from
  // 0xFFFFFFF0 to 0x10 it gives 32.
  if (lastLogFetch != 0 && now - lastLogFetch <= LogFetchIntervalMs) return;
  auto* client = veko::checkedCastTo<CFormatClient>(format.get());
  String text = remote([&] { return client->getLog(); });
  P<ILogManager> log = context ? context->getLogManager() : nullptr;
  if (!text.isEmpty() && log) log->logXmlText(log->getLogLevel(), text);
  // A tick of 0 is stored as 1, else it would read as no fetch yet.
  lastLogFetch = now == 0 ? 1 : now;
}

} // namespace qmx2::common
