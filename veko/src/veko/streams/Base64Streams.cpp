#include <algorithm>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/memory/CMemoryManager.h"
#include "veko/streams/CBase64InStream.h"
#include "veko/streams/CBase64OutStream.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/StreamCount.h"
#include "veko/uri/IURI.h"
#include "veko/values/Base64.h"

namespace veko {

namespace {

constexpr int32_t BlockSize = 1048576;
constexpr int32_t SourceCopyBuffer = 1024;

P<IMemoryManager> managerOrOwn(IMemoryManager* given) {
  return given ? P<IMemoryManager>(given) : P<IMemoryManager>(new CMemoryManager(30), adoptRef);
}

P<CMemoryIOStream> emptyStreamFrom(IMemoryManager& manager, int32_t size) {
  P<IMemoryBlock> block = manager.getBlock(size);
  block->setSize(0);
  return CMemoryIOStream::create(block.get());
}

bool isAlphabet(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

// ---- CBase64InStream ----

CBase64InStream::CBase64InStream(IInStream* s, IMemoryManager* mm)
    : source(s), memoryManager(managerOrOwn(mm)), decoded(emptyStreamFrom(*memoryManager, BlockSize)) {}

CBase64InStream::~CBase64InStream() = default;

P<CBase64InStream> CBase64InStream::create(IInStream* s, IMemoryManager* mm) { return makeP<CBase64InStream>(s, mm); }

void CBase64InStream::fill(int32_t count) {
  decoded->clear();
  P<CMemoryIOStream> text = emptyStreamFrom(*memoryManager, std::max(count, BlockSize));
  text->writeFrom(*source, nullptr, SourceCopyBuffer, nullptr);
  P<IMemoryBlock> textBlock = text->getMemoryBlock();
  const uint8_t* bytes = textBlock->getData();
  int32_t length = textBlock->getSize();
  // The text ends at its first zero byte. Padding, line breaks and other
  // characters outside the alphabet are skipped rather than decoded as
  // garbage; the unpadded form is then padded for the shared decoder.
  std::vector<char> chars;
  chars.reserve(static_cast<size_t>(length) + 3);
  for (int32_t i = 0; i < length && bytes[i] != 0; ++i)
    if (isAlphabet(bytes[i])) chars.push_back(static_cast<char>(bytes[i]));
  // A lone last character carries no whole byte.
  if (chars.size() % 4 == 1) chars.pop_back();
  while (chars.size() % 4 != 0) chars.push_back('=');
  P<IMemoryBlock> result = decodeBase64(chars.data(), static_cast<int32_t>(chars.size()), memoryManager.get());
  decoded->write(result->getData(), result->getSize());
  decoded->seek(0);
}

int32_t CBase64InStream::transfer(uint8_t* buffer, int32_t count) {
  int32_t total = 0;
  while (count > 0) {
    if (isEOF()) break;
    if (decoded->isEOF()) fill(count);
    int32_t n = buffer ? decoded->read(buffer, count) : decoded->skip(count);
    if (buffer) buffer += n;
    total += n;
    count -= n;
  }
  position += total;
  return total;
}

int32_t CBase64InStream::read(void* buffer, int32_t count) {
  checkStreamCount(count, "CBase64InStream::read");
  return transfer(static_cast<uint8_t*>(buffer), count);
}
int32_t CBase64InStream::readFully(void* buffer, int32_t count) { return read(buffer, count); }
int32_t CBase64InStream::readSome(void* buffer, int32_t count) { return read(buffer, count); }
int32_t CBase64InStream::skip(int32_t count) {
  checkStreamCount(count, "CBase64InStream::skip");
  return transfer(nullptr, count);
}
int32_t CBase64InStream::skipFully(int32_t count) { return skip(count); }
int32_t CBase64InStream::skipSome(int32_t count) { return skip(count); }

bool CBase64InStream::isEOF() { return source->isEOF() && decoded->isEOF(); }

int64_t CBase64InStream::getPosition() { return position; }
int64_t CBase64InStream::getSize() { return -1; }
bool CBase64InStream::isClosed() { return source->isClosed(); }
void CBase64InStream::close() { source->close(); }
P<IURI> CBase64InStream::getURI() { return source->getURI(); }

// ---- CBase64OutStream ----

CBase64OutStream::CBase64OutStream(IOutStream* t, IMemoryManager* mm)
    : target(t), memoryManager(managerOrOwn(mm)), collected(emptyStreamFrom(*memoryManager, BlockSize)) {}

CBase64OutStream::~CBase64OutStream() {
  // A closed target cannot take the last text; there is nothing to report.
  if (target->isClosed()) return;
  try {
    // Only what no flush has written yet: a flush followed by destruction
    // gives its text once.
    if (hasUnwritten()) flush();
  } catch (const std::exception& e) {
    // A destructor has nobody to throw to: the failure is reported.
    reportUnhandledException("CBase64OutStream::~CBase64OutStream", &e);
  }
}

P<CBase64OutStream> CBase64OutStream::create(IOutStream* t, IMemoryManager* mm) {
  return makeP<CBase64OutStream>(t, mm);
}

void CBase64OutStream::write(const void* buffer, int32_t count) { writeSome(buffer, count); }

int32_t CBase64OutStream::writeSome(const void* buffer, int32_t count) {
  checkStreamCount(count, "CBase64OutStream::writeSome");
  int32_t n = collected->writeSome(buffer, count);
  if (n > 0) pending = true;
  return n;
}

bool CBase64OutStream::hasUnwritten() const { return pending || !textWritten; }

void CBase64OutStream::writeText() {
  P<IMemoryBlock> bytes = collected->getMemoryBlock();
  String text = encodeBase64(bytes->getData(), bytes->getSize()).toCodePage();
  const uint8_t* chars = text->getData();
  int32_t length = text->getByteLength();
  // This stream's text carries no padding.
  while (length > 0 && chars[length - 1] == '=') --length;
  if (length > 0) target->write(chars, length);
  const uint8_t terminator = 0;
  target->write(&terminator, 1);
  // Written bytes are encoded once: the next text holds only later ones.
  collected->clear();
  pending = false;
  textWritten = true;
}

void CBase64OutStream::flush() {
  if (hasUnwritten()) writeText();
  target->flush();
}

int64_t CBase64OutStream::getPosition() { return target->getPosition(); }
int64_t CBase64OutStream::getSize() { return target->getSize(); }
bool CBase64OutStream::isClosed() { return target->isClosed(); }
// The text still collected is written before the target closes, so that a
// caller that closes instead of flushing loses nothing.
void CBase64OutStream::close() {
  if (!target->isClosed() && hasUnwritten()) flush();
  target->close();
}
P<IURI> CBase64OutStream::getURI() { return target->getURI(); }

} // namespace veko
