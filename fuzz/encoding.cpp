// Encodings: in every encoding, counting the characters of any bytes agrees
// with decoding them one by one; UTF-8 yields no surrogate and no overlong
// form (each code point takes as many bytes as its shortest form); every
// decoded code point encodes and decodes to itself; and a text converted
// through UTF-16 and UTF-32 keeps its characters.
#include "FuzzSupport.h"
#include "veko/text/CharEncodings.h"
#include "veko/text/ICharEncoding.h"

using namespace veko;

namespace {

void checkEncoding(ICharEncoding& encoding, const uint8_t* data, int32_t length, bool isUTF8) {
  int32_t count = 0;
  int32_t pos = 0;
  for (uint32_t c = 0;; ++count) {
    int32_t next = encoding.decodeNext(c, data, length, pos);
    if (next < 0) break;
    fuzz::require(next > pos && next <= length, "decoding moves forward within the bytes");
    if (isUTF8) {
      fuzz::require(c < 0xD800 || c > 0xDFFF, "no encoded surrogate");
      uint32_t at = 0;
      int32_t start = next - encoding.getEncodedSize(c);
      fuzz::require(start >= 0 && encoding.decodeAt(at, data, length, start) == next && at == c,
                    "a UTF-8 code point takes its shortest form");
    }
    uint8_t buffer[8] = {};
    int32_t end = encoding.encodeChar(c, buffer, sizeof buffer, 0);
    if (end > 0) {
      uint32_t back = 0;
      fuzz::require(encoding.decodeAt(back, buffer, end, 0) == end && back == c, "a code point encodes to itself");
    }
    pos = next;
  }
  fuzz::require(encoding.countChars(data, length, 0) == count, "counting agrees with decoding");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  auto length = static_cast<int32_t>(size);
  checkEncoding(*getUTF8CharEncoding(), data, length, true);
  checkEncoding(*getUTF16CharEncoding(), data, length, false);
  checkEncoding(*getUTF32CharEncoding(), data, length, false);
  checkEncoding(*getLatin1CharEncoding(), data, length, false);
  checkEncoding(*getCPCharEncoding(), data, length, false);

  String text = String::fromUTF8(fuzz::bytesOf(data, size));
  String wide = text.toUTF16();
  String utf32 = text.toUTF32();
  fuzz::require(wide.getLength() == text.getLength() && utf32.getLength() == text.getLength(),
                "conversions keep the characters");
  fuzz::require(wide.toUTF8().toStdString() == utf32.toUTF8().toStdString(), "both ways give the same text");
  return 0;
}
