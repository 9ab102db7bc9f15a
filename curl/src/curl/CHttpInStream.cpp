/*
 * Runs a download on its own thread and lets another thread read the body as a stream. Body bytes
 * reach onDownloadData through the forwarder, wait for room and are queued in blocks by append;
 * the read and skip calls remove them through take. The queue, its byte count, the error and the
 * finished flag are shared under the state mutex, which is released while bytes are copied. When
 * perform returns or throws, threadHandler records the outcome and wakes the waiting readers. The
 * destructor sets the stop signal and joins the thread before the members go away.
 */
#include "curl/CHttpInStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

#include "veko/errors/CException.h"
#include "veko/streams/StreamCount.h"

namespace curl {

using veko::P;

namespace {

// Blocks kept for reuse: warm memory instead of fresh pages for every block.
constexpr size_t SpareBlocks = 8;

} // namespace

CHttpInStream::CHttpInStream(veko::IURI& u, veko::ISignal* stop) : stopSignal(stop), uri(u.clone()) {
  if (!stopSignal) stopSignal = veko::createSignal();
  finishedSignal = veko::createSignal();
  forwarder = veko::makeP<CForwarder>(this);
  download = P<CStoppableDownload>(new CStoppableDownload(u, forwarder.get(), stopSignal.get()), veko::adoptRef);
  // Created last, since threadHandler uses the download and the finished signal, which must exist
  // by then.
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

// Keeps a failure in two forms: a clone for getError and an exception_ptr that raiseError rethrows
// on the reader's thread. Anything that is not a CException is wrapped in a CError first, so no
// exception leaves the thread.
void CHttpInStream::threadHandler() {
  P<veko::CException> kept;
  std::exception_ptr keptThrown;
  try {
    download->perform();
  } catch (const veko::CException& e) {
    kept = e.clone();
    keptThrown = std::current_exception();
  } catch (const std::exception& e) {
    veko::CError failure(veko::String::fromUTF8(e.what()),
                         veko::String::fromLiteral("std::exception in CHttpInStream::threadHandler"));
    kept = failure.clone();
    keptThrown = std::make_exception_ptr(failure);
  } catch (...) {
    veko::CError failure(veko::String::fromLiteral("unknown error in CHttpInStream::threadHandler"));
    kept = failure.clone();
    keptThrown = std::make_exception_ptr(failure);
  }
  {
    // The error and the finished flag change under one lock, so a reader that sees finished also
    // sees the error that ended the download.
    std::lock_guard<std::mutex> guard(state);
    if (kept) {
      error = kept;
      thrown = keptThrown;
    }
    finished = true;
    finishedSignal->set();
  }
  dataArrived.notify_all();
}

// Called with state held, as spare is shared with take. A reused block still has its old offsets,
// so both go back to 0.
std::shared_ptr<CHttpInStream::SBlock> CHttpInStream::newBlock() {
  if (spare.empty()) return std::make_shared<SBlock>();
  std::shared_ptr<SBlock> block = std::move(spare.back());
  spare.pop_back();
  block->begin = 0;
  block->end = 0;
  return block;
}

// Fills the last block and opens new ones as needed: 300000 bytes on an empty queue become 262144
// in the first block and 37856 in a second. writeLock covers the whole loop, so the pieces of two
// writers cannot mix.
void CHttpInStream::append(const uint8_t* data, int32_t count) {
  std::lock_guard<std::mutex> writing(writeLock);
  while (count > 0) {
    std::shared_ptr<SBlock> tail;
    int32_t at;
    uint64_t seen;
    {
      std::lock_guard<std::mutex> guard(state);
      if (blocks.empty() || blocks.back()->end == BlockSize) blocks.push_back(newBlock());
      // The shared pointer keeps the block alive if close empties the queue during the copy.
      tail = blocks.back();
      at = tail->end;
      seen = clears;
    }
    // Readers never pass end, and only this writer moves it: the bytes
    // beyond it are ours to fill without the lock.
    int32_t n = std::min(count, BlockSize - at);
    std::memcpy(tail->data.get() + at, data, static_cast<size_t>(n));
    bool wake;
    {
      std::lock_guard<std::mutex> guard(state);
      // A close in between emptied the queue: these bytes went with it.
      if (seen == clears) {
        tail->end = at + n;
        buffered += n;
      }
      // Below WakeBytes only a reader past its batch wait is worth waking; the others wake by
      // themselves after BatchWaitMs.
      wake = readersWaiting > 0 && (buffered >= WakeBytes || eagerReaders > 0);
    }
    if (wake) dataArrived.notify_all();
    data += n;
    count -= n;
  }
}

// With 100 bytes in a full first block and 50 in the last, a count of 120 takes 100, drops the
// first block, then takes 20 and leaves 30. The caller must hold readLock as well, because state
// is released during the copy and a second reader would copy the same bytes.
int32_t CHttpInStream::take(std::unique_lock<std::mutex>& held, uint8_t* target, int32_t count) {
  int32_t done = 0;
  while (done < count && !blocks.empty()) {
    std::shared_ptr<SBlock> first = blocks.front();
    int32_t from = first->begin;
    int32_t n = std::min(first->end - from, count - done);
    if (n > 0 && target) {
      uint64_t seen = clears;
      held.unlock();
      std::memcpy(target + done, first->data.get() + from, static_cast<size_t>(n));
      held.lock();
      // A close during the copy has already set buffered to 0. Subtracting n now would make it
      // negative, so the piece is not counted.
      if (seen != clears) break;
    }
    first->begin = from + n;
    buffered -= n;
    done += n;
    // The last block stays while the writer may still fill it.
    if (first->begin == first->end && (blocks.size() > 1 || first->end == BlockSize)) {
      blocks.pop_front();
      if (spare.size() < SpareBlocks) spare.push_back(std::move(first));
    } else if (n == 0) {
      break;
    }
  }
  if (writerWaiting) roomFreed.notify_all();
  return done;
}

// The limit is tested before the new bytes are added, so the queue may exceed it by one delivery.
// A set stop signal also ends the wait with true: onDownloadData then returns false, and the stop
// is not reported as a full buffer.
bool CHttpInStream::waitForRoom(int64_t downloadTotal) {
  std::unique_lock<std::mutex> guard(state);
  if (buffered > bufferLimit) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(FullBufferWaitMs);
    writerWaiting = true;
    bool room = roomFreed.wait_until(guard, end, [this] { return buffered <= bufferLimit || stopSignal->isSet(); });
    writerWaiting = false;
    if (!room) return false;
  }
  if (total < 0) total = downloadTotal;
  return true;
}

bool CHttpInStream::onDownloadData(const uint8_t* data, int32_t length, int64_t, int64_t downloadTotal, double) {
  // A reader that is a moment late gets that moment; one that does not read
  // fails the download instead of letting the buffer grow.
  if (!waitForRoom(downloadTotal)) {
    // Thrown here, kept by the write callback and raised by perform.
    throw veko::CException(veko::String::fromLiteral("Too much bytes buffered. Buffer full."),
                           veko::String::fromLiteral(""));
  }
  append(data, length);
  return !stopSignal->isSet();
}

// Waits in two stages. With a timeout of 100, the first 2 ms wait for WakeBytes; if nothing at all
// has arrived by then, the rest of the 100 ms waits for any byte. A negative timeout counts as 0.
bool CHttpInStream::waitForData(int32_t timeoutMs) {
  std::unique_lock<std::mutex> guard(state);
  auto ready = [this] { return buffered > 0 || finished; };
  if (ready()) return true;
  auto now = std::chrono::steady_clock::now();
  auto end = now + std::chrono::milliseconds(std::max(timeoutMs, 0));
  auto batchEnd = std::min(end, now + std::chrono::milliseconds(BatchWaitMs));
  ++readersWaiting;
  dataArrived.wait_until(guard, batchEnd, [this] { return buffered >= WakeBytes || finished; });
  if (!ready()) {
    ++eagerReaders;
    dataArrived.wait_until(guard, end, ready);
    --eagerReaders;
  }
  --readersWaiting;
  return ready();
}

bool CHttpInStream::isFinished() { return finishedSignal->isSet(); }

P<veko::CException> CHttpInStream::getError() {
  std::lock_guard<std::mutex> guard(state);
  return error;
}

// Only valid once error is set: thrown is stored together with it, and rethrowing a null
// exception_ptr is undefined.
void CHttpInStream::raiseError() { std::rethrow_exception(thrown); }

void CHttpInStream::raiseWhenDrained() {
  if (error && buffered == 0) raiseError();
}

// All or nothing, without waiting: if fewer than count bytes are buffered it throws and takes
// none. An error is raised at once here, while read hands out the buffered bytes first.
int32_t CHttpInStream::readFully(void* target, int32_t count) {
  std::lock_guard<std::mutex> reading(readLock);
  std::unique_lock<std::mutex> guard(state);
  if (error) raiseError();
  veko::checkStreamCount(count, "CBufferedIOStream::readFully");
  if (count > buffered) throw veko::CEndOfStreamError();
  int32_t n = take(guard, static_cast<uint8_t*>(target), count);
  readCount += n;
  return n;
}

int32_t CHttpInStream::skipFully(int32_t count) {
  std::lock_guard<std::mutex> reading(readLock);
  std::unique_lock<std::mutex> guard(state);
  if (error) raiseError();
  veko::checkStreamCount(count, "CBufferedIOStream::skipFully");
  if (count > buffered) throw veko::CEndOfStreamError();
  return take(guard, nullptr, count);
}

// Returns 0 when nothing is buffered, both during the download and after its end; isEOF tells the
// two apart.
int32_t CHttpInStream::read(void* target, int32_t count) {
  std::lock_guard<std::mutex> reading(readLock);
  std::unique_lock<std::mutex> guard(state);
  raiseWhenDrained();
  veko::checkStreamCount(count, "CBufferedIOStream::read");
  int32_t n = take(guard, static_cast<uint8_t*>(target), static_cast<int32_t>(std::min<int64_t>(count, buffered)));
  readCount += n;
  return n;
}

int32_t CHttpInStream::readSome(void* target, int32_t count) { return read(target, count); }

int32_t CHttpInStream::skip(int32_t count) {
  std::lock_guard<std::mutex> reading(readLock);
  std::unique_lock<std::mutex> guard(state);
  raiseWhenDrained();
  veko::checkStreamCount(count, "CBufferedIOStream::skip");
  return take(guard, nullptr, static_cast<int32_t>(std::min<int64_t>(count, buffered)));
}

int32_t CHttpInStream::skipSome(int32_t count) { return skip(count); }

// An empty buffer alone is not the end, since more may arrive until finished is set.
bool CHttpInStream::isEOF() {
  std::lock_guard<std::mutex> guard(state);
  if (!finished || buffered > 0) return false;
  if (error) raiseError();
  return true;
}

void CHttpInStream::close() {
  {
    std::lock_guard<std::mutex> guard(state);
    blocks.clear();
    buffered = 0;
    // Tells a copy now running in append or take that its block has left the queue.
    ++clears;
    closed = true;
  }
  // Set before the wake-up, because a writer waiting for room tests this signal. The thread is not
  // joined here; the destructor does that.
  stopSignal->set();
  dataArrived.notify_all();
  roomFreed.notify_all();
}

P<veko::IURI> CHttpInStream::getURI() { return uri; }

int64_t CHttpInStream::getPosition() {
  std::lock_guard<std::mutex> guard(state);
  return readCount;
}

int64_t CHttpInStream::getSize() {
  std::lock_guard<std::mutex> guard(state);
  return total;
}

void CHttpInStream::write(const void* data, int32_t count) {
  {
    std::lock_guard<std::mutex> guard(state);
    if (error) raiseError();
    veko::checkStreamCount(count, "CBufferedIOStream::write");
    // The count of queued bytes stays within 32 bits, as the reads return it.
    if (count > std::numeric_limits<int32_t>::max() - buffered) throw veko::COutOfmemoryException();
  }
  append(static_cast<const uint8_t*>(data), count);
}

int32_t CHttpInStream::writeSome(const void* data, int32_t count) {
  write(data, count);
  return count;
}

bool CHttpInStream::isClosed() {
  std::lock_guard<std::mutex> guard(state);
  return closed;
}

// Nothing to do: appended bytes are readable as soon as append returns.
void CHttpInStream::flush() {}

} // namespace curl
