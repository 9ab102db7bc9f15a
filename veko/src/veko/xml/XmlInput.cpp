#include "veko/xml/XmlInput.h"

#include <cstdint>
#include <cstring>

#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"
#include "veko/text/CharEncodings.h"
#include "veko/text/ICharEncoding.h"
#include "veko/uri/IURI.h"

namespace veko {

namespace {

// The end of the valid run that starts at pos.
int32_t validRunEnd(const uint8_t* data, int32_t length, int32_t pos, CUTF8CharEncoding* utf8) {
  while (pos < length) {
    while (pos < length && data[pos] < 0x80) ++pos;
    for (uint32_t c; pos < length && data[pos] >= 0x80;) {
      int32_t next = utf8->CUTF8CharEncoding::decodeAt(c, data, length, pos);
      if (next < 0) return pos;
      pos = next;
    }
  }
  return pos;
}

} // namespace

// The stream's bytes, read as IOutStream::writeFrom reads them into one
// string, without the block and stream locks of a memory stream.
class CXmlInputSink : public CObject, public virtual IOutStream {
public:
  void write(const void* buffer, int32_t count) override {
    if (count > 0) bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
  }
  int32_t writeSome(const void* buffer, int32_t count) override {
    write(buffer, count);
    return count < 0 ? 0 : count;
  }
  void flush() override {}
  int64_t getPosition() override { return static_cast<int64_t>(bytes.size()); }
  int64_t getSize() override { return static_cast<int64_t>(bytes.size()); }
  bool isClosed() override { return false; }
  void close() override {}
  P<IURI> getURI() override { return nullptr; }

  std::string bytes;
};

size_t findInvalidXmlByte(std::string_view text) {
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int32_t>(text.size());
  int32_t end = validRunEnd(data, length, 0, getUTF8CharEncoding().get());
  return end < length ? static_cast<size_t>(end) : std::string_view::npos;
}

std::string toValidXmlBytes(std::string_view text) {
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int32_t>(text.size());
  P<CUTF8CharEncoding> utf8 = getUTF8CharEncoding();
  std::string out;
  out.reserve(text.size());
  int32_t pos = 0;
  while (pos < length) {
    int32_t start = pos;
    pos = validRunEnd(data, length, pos, utf8.get());
    out.append(text, static_cast<size_t>(start), static_cast<size_t>(pos - start));
    if (pos < length) {
      out += "\xEF\xBF\xBD";
      ++pos;
      // The continuation bytes of the broken sequence go with it.
      while (pos < length && (data[pos] & 0xC0) == 0x80) ++pos;
    }
  }
  return out;
}

CXmlInputText::CXmlInputText(IInStream* stream) {
  memory = makeP<CXmlInputSink>();
  uint8_t chunk[16 * 1024];
  if (stream) memory->writeFrom(*stream, chunk, static_cast<int32_t>(sizeof chunk), nullptr);
  auto size = static_cast<int32_t>(memory->bytes.size());
  // std::string keeps the zero that ends the text for TinyXML.
  const auto* data = reinterpret_cast<const uint8_t*>(memory->bytes.data());
  int32_t type = CTextFileReader::detectBOMType(data, size < 4 ? size : 4);
  if (type == BOMUTF16LE || type == BOMUTF16BE) {
    // The reader's own decoding, over the bytes already read.
    auto block = makeP<CMemoryBlock>(size, data);
    P<CTextFileReader> reader;
    CTextFileReader::create(reader, CMemoryIOStream::create(block.get()), TextUTF8);
    converted = toValidXmlBytes(reader->getText().toStdString());
    memory = nullptr;
    bytes = converted;
    return;
  }
  // Every other mark is skipped and the rest read as UTF-8, up to a zero.
  int32_t skip = type == BOMNone ? 0 : CTextFileReader::getBOMLength(type);
  const auto* start = reinterpret_cast<const char*>(data) + skip;
  auto length = static_cast<size_t>(size - skip);
  if (const void* zero = std::memchr(start, 0, length)) length = static_cast<size_t>(static_cast<const char*>(zero) - start);
  bytes = std::string_view(start, length);
  if (findInvalidXmlByte(bytes) != std::string_view::npos) {
    converted = toValidXmlBytes(bytes);
    memory = nullptr;
    bytes = converted;
  }
}

CXmlInputText::~CXmlInputText() = default;

void CXmlInputText::release() {
  bytes = std::string_view();
  memory = nullptr;
  std::string().swap(converted);
}

} // namespace veko
