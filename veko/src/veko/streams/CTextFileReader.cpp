/*
 * Reads a whole stream into memory, decodes it to one string and then serves that string whole or
 * line by line. All input happens in the constructors through load, which looks for a byte-order
 * mark and falls back on the caller's encoding without one. The line methods share a tokenizer
 * made on first use, so they also share one reading position; getText does not depend on it.
 */
#include "veko/streams/CTextFileReader.h"

#include <cstring>
#include <utility>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IStreamManager.h"
#include "veko/text/Localize.h"

namespace veko {

namespace {

// The byte length of the content up to its first NUL unit of `unit` bytes
// (UTF texts end there).
int32_t lengthToNul(const uint8_t* data, int32_t length, int32_t unit) {
  // Steps by whole units, so zero bytes from two neighbours do not count: 41 00 00 01 with unit 2
  // has no NUL and gives 4, while 41 00 00 00 gives 2.
  for (int32_t i = 0; i + unit <= length; i += unit) {
    bool zero = true;
    for (int32_t k = 0; k < unit; ++k) zero = zero && data[i + k] == 0;
    if (zero) return i;
  }
  // Without a NUL an incomplete last unit is cut off: 7 bytes with unit 2 give 6.
  return length - length % unit;
}

String decodeUTF8(const uint8_t* data, int32_t length) {
  // Kept in UTF-8: most readers hand the text on as UTF-8 (XML, JSON).
  return String::fromUTF8(reinterpret_cast<const char*>(data), lengthToNul(data, length, 1));
}

String decodeUTF16LE(const uint8_t* data, int32_t length) {
  return String::fromUTF16(data, lengthToNul(data, length, 2)).toWChar();
}

String decodeUTF32LE(const uint8_t* data, int32_t length) {
  int32_t bytes = lengthToNul(data, length, 4);
  // The extra element keeps the array non-empty and leaves a zero after the last unit. Copying
  // also avoids reading 32-bit values from an unaligned address.
  std::vector<uint32_t> units(static_cast<size_t>(bytes / 4) + 1, 0);
  if (bytes > 0) std::memcpy(units.data(), data, static_cast<size_t>(bytes));
  return String::fromUTF32(units.data(), bytes / 4).toWChar();
}

} // namespace

CTextFileReader::CTextFileReader(IURI& uri, int32_t encoding) : stream(getStreamManager()->createInStream(uri, 2)) {
  load(encoding);
}

CTextFileReader::CTextFileReader(IInStream* s, int32_t encoding) : stream(s) { load(encoding); }

P<CTextFileReader>& CTextFileReader::create(P<CTextFileReader>& out, const P<IInStream>& s, const int32_t& encoding) {
  // Cleared first, so out stays null if the constructor throws.
  out = nullptr;
  out = P<CTextFileReader>(new CTextFileReader(s.get(), encoding), adoptRef);
  return out;
}

// Looks at n bytes at most and tries longer marks first, because one can begin with another: FF FE
// 00 00 is UTF-32, but FF FE 41 00 is UTF-16.
int32_t CTextFileReader::detectBOMType(const uint8_t* b, int32_t n) {
  if (n >= 4) {
    switch (b[0]) {
    case 0x00: return (b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF) ? BOMUTF32BE : BOMNone;
    case 0xFF:
      if (b[1] != 0xFE) return BOMNone;
      return (b[2] == 0x00 && b[3] == 0x00) ? BOMUTF32LE : BOMUTF16LE;
    case 0xDD: return (b[1] == 0x73 && b[2] == 0x66 && b[3] == 0x73) ? BOMUTFEBCDIC : BOMNone;
    case 0x84: return (b[1] == 0x31 && b[2] == 0x95 && b[3] == 0x33) ? BOMGB18030 : BOMNone;
    // Other first bytes go on to the shorter marks, so FE FF 00 41 is still found below.
    default: break;
    }
  }
  if (n >= 3) {
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return BOMUTF8;
    if (b[0] == 0xF7 && b[1] == 0x64 && b[2] == 0x4C) return BOMUTF1;
    if (b[0] == 0x0E && b[1] == 0xFE && b[2] == 0xFF) return BOMSCSU;
  }
  if (n <= 1) return BOMNone;
  if (b[0] == 0xFE && b[1] == 0xFF) return BOMUTF16BE;
  if (b[0] == 0xFF && b[1] == 0xFE) return BOMUTF16LE;
  if (b[0] == 0x2B && b[1] == 0x2F) return BOMUTF7;
  if (b[0] == 0xFB && b[1] == 0xEE) return BOMBOCU1;
  return BOMNone;
}

// The table is indexed by the type's value, so its order must follow the BOM constants. Values
// outside them give -1.
int32_t CTextFileReader::getBOMLength(int32_t type) {
  static const int32_t lengths[] = {0, 3, 2, 2, 4, 4, 2, 3, 4, 3, 2, 4};
  if (type < 0 || type > BOMGB18030) return -1;
  return lengths[type];
}

void CTextFileReader::load(int32_t encoding) {
  P<CMemoryIOStream> memory = CMemoryIOStream::create();
  // With a null stream nothing is copied and the size stays 0.
  if (stream) memory->writeFrom(*stream, nullptr, 1024, nullptr);
  P<IMemoryBlock> block = memory->getMemoryBlock();
  const uint8_t* data = block->getData();
  int32_t size = static_cast<int32_t>(memory->getSize());
  // Short content passes its real size, so detection does not read past its end.
  int32_t type = detectBOMType(data, size < 4 ? size : 4);
  if (type != BOMNone) {
    int32_t skip = getBOMLength(type);
    const uint8_t* content = data + skip;
    int32_t length = size - skip;
    if (type == BOMUTF16BE) {
      // Swapping is done on a copy, as the block is read-only here. The content 00 41 becomes 41
      // 00, the letter A; an odd last byte stays put and is dropped by the decoder.
      std::vector<uint8_t> swapped(content, content + length);
      for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
      text = decodeUTF16LE(swapped.data(), length);
    } else if (type == BOMUTF16LE) {
      text = decodeUTF16LE(content, length);
    } else {
      text = decodeUTF8(content, length);
    }
  } else {
    const char* chars = reinterpret_cast<const char*>(data);
    // The caller's encoding counts only here, where no mark was found. Latin-1 and code-page text
    // is taken at full size, while the UTF forms end at the first NUL; an unknown value means code
    // page.
    switch (encoding) {
    case TextLatin1: text = String::fromLatin1(chars, size); break;
    case TextUTF8: text = decodeUTF8(data, size); break;
    case TextUTF16LE: text = decodeUTF16LE(data, size); break;
    case TextUTF32LE: text = decodeUTF32LE(data, size); break;
    default: text = String::fromCodePage(chars, size); break;
    }
  }
}

// The tokenizer copies the whole text; readers that only take the text
// never pay for it.
CStringLineTokenizerEnum& CTextFileReader::getLines() {
  if (!lines) lines = makeP<CStringLineTokenizerEnum>(text);
  return *lines;
}

bool CTextFileReader::hasMoreLines() { return getLines().hasMore(); }

// The next line call builds a new tokenizer and starts again at the first line. The text is kept,
// so the stream is not read again.
void CTextFileReader::reset() { lines = nullptr; }

// Throws at the end, so loops should ask hasMoreLines first.
String CTextFileReader::readLine() {
  if (!getLines().hasMore()) throw CException(String::fromLiteral("Error readline. No more lines to read"), String());
  return getLines().next();
}

// Starts at the current line and uses up the rest: after one readLine on a, b, c it gives b and c
// joined by a line feed, with none at the end.
String CTextFileReader::readAll() {
  String all = String::fromLiteral(u"");
  while (hasMoreLines()) {
    if (!all.isEmpty()) all += u"\n";
    all += readLine();
  }
  return all;
}

int32_t CTextFileReader::getLineCount() { return getLines().count(); }

String CTextFileReader::getText() { return text; }

} // namespace veko
