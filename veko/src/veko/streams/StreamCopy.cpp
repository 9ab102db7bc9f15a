#include <memory>

#include "veko/errors/CException.h"
#include "veko/streams/ICancelQuery.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"
#include "veko/streams/StreamCount.h"
#include "veko/threads/IThread.h"

namespace veko {

namespace {

// A copy through no buffer, or through one of no bytes, would never advance.
uint8_t* copyBuffer(void* given, int32_t size, std::unique_ptr<uint8_t[]>& owned, const char* method) {
  if (size <= 0) throw CInvalidArgError(String::fromLatin1("bufferSize"), String::fromLatin1(method));
  if (given) return static_cast<uint8_t*>(given);
  owned.reset(new uint8_t[static_cast<size_t>(size)]);
  return owned.get();
}

[[noreturn]] void throwReadError() { throw CException(String::fromLatin1("Input stream read error"), String()); }

} // namespace

void throwNegativeCount(const char* method) {
  throw CInvalidArgError(String::fromLatin1("count"), String::fromLatin1(method));
}

void IInStream::copyTo(IOutStream& target, void* buffer, int32_t bufferSize, ICancelQuery* cancel) {
  std::unique_ptr<uint8_t[]> owned;
  uint8_t* bytes = copyBuffer(buffer, bufferSize, owned, "IInStream::copyTo");
  while (!isEOF()) {
    if (cancel && cancel->isCancelled()) return;
    int32_t n = read(bytes, bufferSize);
    if (n > 0) {
      target.write(bytes, n);
    } else if (n == 0) {
      // A source without data yet (a queue, a pipe) is waited for as
      // writeFrom does, not polled in a busy loop.
      getThreadManager()->yield(true);
    } else {
      // A negative count would reach the target as a huge copy.
      throwReadError();
    }
  }
}

void IOutStream::writeFrom(IInStream& source, void* buffer, int32_t bufferSize, ICancelQuery* cancel) {
  std::unique_ptr<uint8_t[]> owned;
  uint8_t* bytes = copyBuffer(buffer, bufferSize, owned, "IOutStream::writeFrom");
  while (!source.isEOF()) {
    if (cancel && cancel->isCancelled()) return;
    int32_t n = source.read(bytes, bufferSize);
    if (n > 0) {
      write(bytes, n);
    } else if (n == 0) {
      getThreadManager()->yield(true);
    } else {
      throwReadError();
    }
  }
}

} // namespace veko
