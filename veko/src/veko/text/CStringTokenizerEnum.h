#pragma once

#include <cstdint>
#include <string>

#include "veko/base/CObject.h"
#include "veko/text/String.h"

namespace veko {

// Splits a text at one UTF-16 separator unit. Works on a private UTF-16
// copy, which ends at the text's first NUL; every piece is a new wide
// String that outlives the tokenizer.
// Separators are never part of a piece: adjacent separators give an empty
// piece, a leading one an empty first piece, a trailing one no empty last
// piece. Reading past the end gives empty pieces, never an error.
class CStringTokenizerEnum : public CObject {
public:
  CStringTokenizerEnum(const String& text, char16_t separator);

  bool hasMore() const;
  String next();
  // The number of pieces of the whole text; the read position stays.
  int32_t count() const;

protected:
  // The working copy is already made (the line tokenizer cleans its text).
  CStringTokenizerEnum(std::u16string workingCopy, char16_t separator);

private:
  char16_t separator;
  String source;
  std::u16string text;
  size_t position = 0;
};

// Splits a text into lines: every "\r" is removed first, so "\n" and
// "\r\n" end a line and a lone "\r" is dropped; a final "\n" gives no empty
// last line.
class CStringLineTokenizerEnum : public CStringTokenizerEnum {
public:
  explicit CStringLineTokenizerEnum(const String& text);
};

} // namespace veko
