#include "curl/CHttpInStream.h"

#include <chrono>

#include "veko/errors/CException.h"

namespace curl {

using veko::CMutexLock;
using veko::P;

CHttpInStream::CHttpInStream(veko::IURI& u, veko::ISignal* stop)
    : buffer(veko::createBufferedIOStream()), lock(veko::createMutex()), stopSignal(stop), uri(u.clone()) {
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
    if (buffer->getSize() > bufferLimit) {
      // Thrown here, kept by the write callback and raised by perform.
      throw veko::CException(veko::String::fromLiteral("Too much bytes buffered. Buffer full."),
                             veko::String::fromLiteral(""));
    }
    if (total < 0) total = downloadTotal;
    buffer->write(data, length);
  }
  notifyReaders();
  return !stopSignal->isSet();
}

bool CHttpInStream::waitForData(int32_t timeoutMs) {
  auto ready = [this] {
    CMutexLock guard(lock);
    return buffer->getSize() > 0 || finishedSignal->isSet();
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
  if (error && buffer->getSize() == 0) raiseError();
}

int32_t CHttpInStream::readFully(void* target, int32_t count) {
  CMutexLock guard(lock);
  if (error) raiseError();
  int32_t n = buffer->readFully(target, count);
  readCount += n;
  return n;
}

int32_t CHttpInStream::skipFully(int32_t count) {
  CMutexLock guard(lock);
  if (error) raiseError();
  return buffer->skipFully(count);
}

int32_t CHttpInStream::read(void* target, int32_t count) {
  CMutexLock guard(lock);
  raiseWhenDrained();
  int32_t n = buffer->read(target, count);
  readCount += n;
  return n;
}

int32_t CHttpInStream::readSome(void* target, int32_t count) {
  CMutexLock guard(lock);
  raiseWhenDrained();
  int32_t n = buffer->readSome(target, count);
  readCount += n;
  return n;
}

int32_t CHttpInStream::skip(int32_t count) {
  CMutexLock guard(lock);
  raiseWhenDrained();
  return buffer->skip(count);
}

int32_t CHttpInStream::skipSome(int32_t count) {
  CMutexLock guard(lock);
  raiseWhenDrained();
  return buffer->skipSome(count);
}

bool CHttpInStream::isEOF() {
  CMutexLock guard(lock);
  if (!finishedSignal->isSet() || buffer->getSize() > 0) return false;
  if (error) raiseError();
  return true;
}

void CHttpInStream::close() {
  {
    CMutexLock guard(lock);
    buffer->clear();
    buffer->close();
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
  buffer->write(data, count);
}

int32_t CHttpInStream::writeSome(const void* data, int32_t count) {
  write(data, count);
  return count;
}

bool CHttpInStream::isClosed() {
  CMutexLock guard(lock);
  return buffer->isClosed();
}

void CHttpInStream::flush() {}

} // namespace curl
