/*
 * Serves a text as a stream by copying its bytes into a memory block and passing nearly every call
 * on to a memory stream over that block. Both constructors end in streamOver, so inner is set
 * before any method can run. Position, end and closed state are those of the inner stream.
 */
#include "veko/streams/CStringInStream.h"

#include <cstring>
#include <limits>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/uri/IURI.h"

namespace veko {

namespace {

// Stream lengths are int32_t, so a text over 2147483647 bytes is refused before the cast could
// wrap. For an empty text the block gets a null pointer instead of an address with nothing behind
// it.
P<CMemoryIOStream> streamOver(const void* bytes, size_t length) {
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw COutOfmemoryException();
  auto block = makeP<CMemoryBlock>(static_cast<int32_t>(length), length ? bytes : nullptr);
  return CMemoryIOStream::create(block.get());
}

} // namespace

// A null text gives an empty stream.
CStringInStream::CStringInStream(const char* text) : inner(streamOver(text, text ? std::strlen(text) : 0)) {}

CStringInStream::CStringInStream(const char16_t* text) {
  std::vector<uint8_t> bytes;
  for (const char16_t* p = text; p && *p; ++p) {
    // Splitting by value fixes the byte order: U+20AC becomes AC 20. A surrogate pair is simply
    // two units, four bytes.
    bytes.push_back(static_cast<uint8_t>(*p & 0xFF));
    bytes.push_back(static_cast<uint8_t>(*p >> 8));
  }
  inner = streamOver(bytes.data(), bytes.size());
}

CStringInStream::~CStringInStream() = default;

P<CStringInStream> CStringInStream::create(const char16_t* text) { return makeP<CStringInStream>(text); }

P<CStringInStream> createStringInStream(const char* text) { return makeP<CStringInStream>(text); }

int64_t CStringInStream::getPosition() { return inner->getPosition(); }
int64_t CStringInStream::getSize() { return inner->getSize(); }
bool CStringInStream::isClosed() { return inner->isClosed(); }
void CStringInStream::close() { inner->close(); }
P<IURI> CStringInStream::getURI() { return nullptr; }

int32_t CStringInStream::readFully(void* buffer, int32_t count) { return inner->readFully(buffer, count); }
int32_t CStringInStream::read(void* buffer, int32_t count) { return inner->read(buffer, count); }
int32_t CStringInStream::readSome(void* buffer, int32_t count) { return inner->readSome(buffer, count); }
int32_t CStringInStream::skipFully(int32_t count) { return inner->skipFully(count); }
int32_t CStringInStream::skip(int32_t count) { return inner->skip(count); }
int32_t CStringInStream::skipSome(int32_t count) { return inner->skipSome(count); }
bool CStringInStream::isEOF() { return inner->isEOF(); }

} // namespace veko
