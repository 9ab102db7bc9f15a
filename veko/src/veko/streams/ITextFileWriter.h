#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace veko {

// Byte-order-mark types of text files (the reader recognises them all, the
// writer writes None, UTF8 and UTF16LE).
enum BOMType : int32_t {
  BOMNone = 0,
  BOMUTF8 = 1,
  BOMUTF16BE = 2,
  BOMUTF16LE = 3,
  BOMUTF32BE = 4,
  BOMUTF32LE = 5,
  BOMUTF7 = 6,
  BOMUTF1 = 7,
  BOMUTFEBCDIC = 8,
  BOMSCSU = 9,
  BOMBOCU1 = 10,
  BOMGB18030 = 11,
};

// Text encodings of text files.
enum TextEncoding : int32_t {
  TextCodePage = 0,
  TextLatin1 = 1,
  TextUTF8 = 2,
  TextUTF16LE = 3,
  TextUTF32LE = 4,
};

// Writes texts in one encoding to an output stream, with the byte-order
// mark before the first write.
class ITextFileWriter : public virtual IBase {
public:
  // Every line of the text followed by "\r\n", in one write.
  virtual void writeLines(const String& text) = 0;
  virtual void write(const String& text) = 0;
  virtual void flush() = 0;
  // Sets the mark type and the encoding that goes with it.
  virtual void setBOMType(int32_t type) = 0;
};

} // namespace veko
