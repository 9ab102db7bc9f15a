#pragma once

#include <cstdint>
#include <memory>

#include "veko/base/CObject.h"
#include "veko/text/CharPosition.h"
#include "veko/text/String.h"

namespace veko {

// The printf-style formatter. Built over a format, fed one argument per
// field (and one integer per "*" width or ".*" precision) in field order,
// then asked for the text with toString. Integers and strings are rendered
// here; only floating values and plain characters go to the runtime's
// printf, with a format assembled from the field. Any mismatch between the
// format and the arguments throws CInvalidArgError at once.
//
//   CStringFormat f(String::fromLiteral("Status = %d"));
//   f << status;
//   String text = f.toString();
class CStringFormat : public CObject {
public:
  explicit CStringFormat(const String& format);
  ~CStringFormat() override;
  CStringFormat(const CStringFormat&) = delete;
  CStringFormat& operator=(const CStringFormat&) = delete;

  void doString(String text);
  // Every integer arrives widened to 64 bits; isSigned says how to read it
  // and bits gives the argument's own width (32 for int and smaller types,
  // as printf promotes them): x, X, o and u print a negative argument in
  // that width, so -1 under "%x" is "ffffffff" for an int.
  void doInt(int64_t value, bool isSigned, int32_t bits = 64);
  void doDouble(double value);
  void doChar(uint32_t codePoint);

  CStringFormat& operator<<(const String& text);
  CStringFormat& operator<<(char value);
  CStringFormat& operator<<(signed char value);
  CStringFormat& operator<<(unsigned char value);
  CStringFormat& operator<<(short value);
  CStringFormat& operator<<(unsigned short value);
  CStringFormat& operator<<(int value);
  CStringFormat& operator<<(unsigned int value);
  CStringFormat& operator<<(long value);
  CStringFormat& operator<<(unsigned long value);
  CStringFormat& operator<<(long long value);
  CStringFormat& operator<<(unsigned long long value);
  CStringFormat& operator<<(float value);
  CStringFormat& operator<<(double value);
  // A UTF-16 code unit, rendered as a character.
  CStringFormat& operator<<(char16_t value);

  // The finished text; throws CInvalidObjectStateError while a field is open.
  String toString() override;
  String getResult();

private:
  enum class Kind : int32_t { None = 0, Integer = 1, Floating = 2, Character = 3, Text = 4 };

  void goToNextFormatField();
  void parseField();
  bool takeWaitingNumber(int64_t value, bool isSigned);
  void renderInteger(int64_t value, bool isSigned, int32_t bits);
  void appendLatin1(const char* bytes, int32_t length);
  void completePrintfFormat(char conversion);
  char* scratchOf(int32_t size);
  [[noreturn]] void fail(const char* method, const char* text) const;

  String format;
  CharPosition scan{0, 0};
  String result;
  Kind kind = Kind::None;
  char conversion = 0;
  bool widthFromArg = false;
  bool precisionFromArg = false;
  int32_t width = -1;
  int32_t precision = -1;
  bool zeroFlag = false;
  bool minusFlag = false;
  bool alternateFlag = false;
  bool plusFlag = false;
  bool spaceFlag = false;
  char printfFormat[48] = {};
  int32_t printfLength = 0;
  std::unique_ptr<char[]> scratch;
  int32_t scratchCapacity = 0;
};

} // namespace veko
