#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/streams/CPeekableInStream.h"
#include "veko/text/String.h"

namespace veko {



// Base of the hand-written text parsers (JSON, dates, HTTP headers, CDDB
// replies): characters are UTF-16 code units, two bytes each of a peekable
// input stream, and positions are byte positions of that stream. A parser
// over a whole text in memory reads the text's units directly; both inputs
// behave alike, errors included.
class CParserBase : public CObject {
public:
  CParserBase();
  ~CParserBase() override;

  void setInput(const P<CPeekableInStream>& input);
  // The text's UTF-16 units as the input, as if read from a string stream.
  void setInputText(const String& text);
  P<CPeekableInStream> getInput() const { return input; }

  // The next character; CParseError "unexpected end of stream" at the end.
  char16_t peekChar();
  bool hasMoreChars();
  // Consumes one character; CParseError "unexspected end of stream" at the end.
  char16_t readChar();
  void expectChar(char16_t c);
  void expectCharIgnoreCase(char16_t c);
  // Skips blanks, tabs, line feeds and carriage returns; CParseError when
  // the input ends there.
  void skipIgnoredChars();
  // Exactly n characters, or CEndOfStreamError.
  void skipChars(int32_t n);
  static int32_t digitValue(char16_t c, bool required);
  bool isNextDigit();
  bool isNextZero();
  bool isNextNonZeroDigit();
  // Skips up to the first '{' or '[' or the end.
  void skipToStart();
  // Four hexadecimal digits as one UTF-16 unit (CJsonParserError otherwise).
  char16_t readUnicodeEscape();
  // '0'-'9', 'A'-'F' and 'a'-'f' as 0 to 15; -1 for any other character.
  static int32_t hexDigitValue(uint32_t c);
  // Up to n characters; fewer only at the end.
  int32_t readChars(char16_t* out, int32_t n);
  // The byte position of the next character.
  int64_t getBytePosition();

  // The parse error "message (position)" at the current position.
  [[noreturn]] void failAt(const String& message);
  // The text of one character, for error messages.
  static String charText(char16_t c);

protected:
  // The next character without an error at the end (false there).
  bool tryPeek(char16_t& c) {
    if (text) {
      if (cursor >= end) return false;
      c = *cursor;
      return true;
    }
    return peekFromStream(c);
  }
  // Consumes the character that tryPeek has just seen.
  void advance() {
    if (text) ++cursor;
    else skipChars(1);
  }
  // Direct access for a parser over a text in memory: null for stream input.
  const char16_t* textCursor() const { return text ? cursor : nullptr; }
  const char16_t* textEnd() const { return end; }
  void setTextCursor(const char16_t* p) { cursor = p; }
  // The byte position of a unit of the text input.
  int64_t textPosition(const char16_t* p) const { return textOrigin + 2 * static_cast<int64_t>(p - text); }
  // The input as a text that has been read up to its end at the byte
  // position given, for a parser that has read the text by other means.
  void setInputExhausted(int64_t bytePosition);

private:
  bool peekFromStream(char16_t& c);
  bool nextUnit(char16_t& c) { return tryPeek(c); }
  void dropInput();

  P<CPeekableInStream> input;
  // The text input: the string keeps the units alive.
  String textHolder;
  const char16_t* text = nullptr;
  const char16_t* cursor = nullptr;
  const char16_t* end = nullptr;
  // The byte position of the text's first unit.
  int64_t textOrigin = 0;
};

} // namespace veko
