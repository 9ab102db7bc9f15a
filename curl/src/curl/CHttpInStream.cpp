#include "curl/CHttpInStream.h"

#include <chrono>

#include "veko/errors/CException.h"

namespace curl {

using veko::CMutexLock;
using veko::P;

CHttpInStream::CHttpInStream(veko::IURI& u, veko::ISignal* stop)
    : veko::CBufferedIOStream(nullptr), lock(veko::createMutex()), stopSignal(stop), uri(u.clone()) {
  if (!stopSignal) stopSignal = veko::createSignal();
  finishedSignal = veko::createSignal();
  download = P<CStoppableDownload>(new CStoppableDownload(u, this, stopSignal.get()), veko::adoptRef);
  thread = veko::getThreadManager()->createThread(veko::SThreadStart::of(this, &CHttpInStream::threadHandler));
}

CHttpInStream::~CHttpInStream() {
  stopSignal->set();
  try {
    thread->join(JoinTimeoutMs);
  } catch (const veko::CException& e) {
    // The progress callback ends even a stalled transfer within about a
    // second; a thread that outlives the limit is waited for all the same,
    // since it still uses this object.
    veko::reportUnhandledException("CHttpInStream::~CHttpInStream", &e);
    thread->join(0);
  }
}

void CHttpInStream::threadHandler() {
  try {
    download->perform();
  } catch (const veko::CException& e) {
    CMutexLock guard(lock);
    error = e.clone();
    thrown = std::current_exception();
  } catch (const std::exception& e) {
    veko::CError kept(veko::String::fromUTF8(e.what()),
                      veko::String::fromLiteral("std::exception in CHttpInStream::threadHandler"));
    CMutexLock guard(lock);
    error = kept.clone();
    thrown = std::make_exception_ptr(kept);
  } catch (...) {
    veko::CError kept(veko::String::fromLiteral("unknown error in CHttpInStream::threadHandler"));
    CMutexLock guard(lock);
    error = kept.clone();
    thrown = std::make_exception_ptr(kept);
  }
  finishedSignal->set();
  notifyReaders();
}

void CHttpInStream::notifyReaders() {
  {
    std::lock_guard<std::mutex> guard(waitLock);
    ++generation;
  }
  dataArrived.notify_all();
}

bool CHttpInStream::onDownloadData(const uint8_t* data, int32_t length, int64_t, int64_t downloadTotal, double) {
  {
    CMutexLock guard(lock);
    if (getAvailable() > bufferLimit) {
      // Thrown here, kept by the write callback and raised by perform.
      throw veko::CException(veko::String::fromLiteral("Too much bytes buffered. Buffer full."),
                             veko::String::fromLiteral(""));
    }
    if (total < 0) total = downloadTotal;
    veko::CBufferedIOStream::write(data, length);
  }
  notifyReaders();
  return !stopSignal->isSet();
}

bool CHttpInStream::waitForData(int32_t timeoutMs) {
  auto ready = [this] {
    CMutexLock guard(lock);
    return getAvailable() > 0 || finishedSignal->isSet();
  };
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> guard(waitLock);
  while (!ready()) {
    uint64_t seen = generation;
    if (!dataArrived.wait_until(guard, end, [&] { return generation != seen; })) return ready();
  }
  return true;
}

bool CHttpInStream::isFinished() { return finishedSignal->isSet(); }

P<veko::CException> CHttpInStream::getError() {
  CMutexLock guard(lock);
  return error;
}

void CHttpInStream::raiseError() { std::rethrow_exception(thrown); }

void CHttpInStream::raiseWhenDrained() {
  if (error && getAvailable() == 0) raiseError();
}

int32_t CHttpInStream::readFully(void* buffer, int32_t count) {
  CMutexLock guard(lock);
  if (error) raiseError();
  int32_t n = veko::CBufferedIOStream::readFully(buffer, count);
  readCount += n;
  return n;
}

int32_t CHttpInStream::skipFully(int32_t count) {
  CMutexLock guard(lock);
  if (error) raiseError();
  return veko::CBufferedIOStream::skipFully(count);
}

int32_t CHttpInStream::read(void* buffer, int32_t count) {
  CMutexLock guard(lock);
  raiseWhenDrained();
  int32_t n = veko::CBufferedIOStream::read(buffer, count);
  readCount += n;
  return n;
}

int32_t CHttpInStream::readSome(void* buffer, int32_t count) {
  CMutexLock guard(lock);
  raiseWhenDrained();
  int32_t n = veko::CBufferedIOStream::readSome(buffer, count);
  readCount += n;
  return n;
}

int32_t CHttpInStream::skip(int32_t count) {
  CMutexLock guard(lock);
  raiseWhenDrained();
  return veko::CBufferedIOStream::skip(count);
}

int32_t CHttpInStream::skipSome(int32_t count) {
  CMutexLock guard(lock);
  raiseWhenDrained();
  return veko::CBufferedIOStream::skipSome(count);
}

bool CHttpInStream::isEOF() {
  CMutexLock guard(lock);
  if (!finishedSignal->isSet() || getAvailable() > 0) return false;
  if (error) raiseError();
  return true;
}

void CHttpInStream::close() {
  {
    CMutexLock guard(lock);
    veko::CBufferedIOStream::clear();
    veko::CBufferedIOStream::close();
  }
  stopSignal->set();
}

P<veko::IURI> CHttpInStream::getURI() { return uri; }

int64_t CHttpInStream::getPosition() {
  CMutexLock guard(lock);
  return readCount;
}

int64_t CHttpInStream::getSize() {
  CMutexLock guard(lock);
  return total;
}

void CHttpInStream::write(const void* data, int32_t count) {
  CMutexLock guard(lock);
  if (error) raiseError();
  veko::CBufferedIOStream::write(data, count);
}

void CHttpInStream::flush() {}

} // namespace curl
