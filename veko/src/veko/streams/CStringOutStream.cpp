/*
 * Collects written bytes in a growing memory stream and decodes them on request. The count of
 * bytes written is kept here, apart from the buffer, and decides how much of the block is text.
 */
#include "veko/streams/CStringOutStream.h"

#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace veko {

namespace {
constexpr int32_t DefaultSize = 65535;
}

// A negative size gets the default as well.
CStringOutStream::CStringOutStream(int32_t initialSize) {
  auto block = makeP<CMemoryBlock>(initialSize > 0 ? initialSize : DefaultSize);
  buffer = CMemoryIOStream::create(block.get());
}

CStringOutStream::~CStringOutStream() = default;

P<CStringOutStream> CStringOutStream::create(int32_t initialSize) { return makeP<CStringOutStream>(initialSize); }

// Decodes just the first count bytes, since the block is usually larger than the text. The stream
// is left as it is, so writing can go on afterwards.
String CStringOutStream::toString() {
  return String::fromUTF8(reinterpret_cast<const char*>(buffer->getMemoryBlock()->getData()), count);
}

String CStringOutStream::toCodePageString() {
  return String::fromCodePage(reinterpret_cast<const char*>(buffer->getMemoryBlock()->getData()), count);
}

int64_t CStringOutStream::getPosition() { return buffer->getPosition(); }
int64_t CStringOutStream::getSize() { return count; }
bool CStringOutStream::isClosed() { return closed; }
void CStringOutStream::close() { closed = true; }
P<IURI> CStringOutStream::getURI() { return nullptr; }

void CStringOutStream::write(const void* bytes, int32_t n) {
  buffer->write(bytes, n);
  // Counted after the write, so a write that throws adds nothing.
  if (n > 0) count += n;
}

int32_t CStringOutStream::writeSome(const void* bytes, int32_t n) {
  buffer->writeSome(bytes, n);
  if (n > 0) count += n;
  return n;
}

void CStringOutStream::flush() { buffer->flush(); }

} // namespace veko
