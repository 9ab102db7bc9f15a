#pragma once

#include <cstdint>

#include "veko/json/CParserBase.h"
#include "veko/time/CDateTime.h"

namespace veko {

class IInStream;

// Reads ISO 8601 / RFC 3339 date-times ("2010-05-17T08:15:30Z", the
// separators "-" and ":" optional, a fraction of a second read and
// dropped). The result carries the UTC mark for "Z" or no zone, else the
// stated offset in minutes; a date alone has hour, minute and second -1.
// Errors are CParseError with the byte position of the input.
class CISO8601Parser : public CParserBase {
public:
  CDateTime parse(const String& text);
  CDateTime parse(IInStream* stream);

private:
  CDateTime parseInput();
  // Up to two digits; count tells how many were there.
  int32_t readTwoDigits(int32_t& count);
  [[noreturn]] void failWithPosition(const char* format);
  [[noreturn]] void failWithChar(const char* format, char16_t c);
  void readSeparatorThenDigit(char16_t separator, const char* message);

  bool utc = true;
  int32_t century = -1;
  int32_t decade = -1;
  int32_t yearDigit = -1;
  int32_t offsetMinutes = 0;
  int32_t year = -1;
  int32_t month = -1;
  int32_t day = -1;
  int32_t hour = -1;
  int32_t minute = -1;
  int32_t second = -1;
};

// The days of a month in the Gregorian calendar (0 for a month outside 1-12).
int32_t daysInMonth(int32_t year, int32_t month);

} // namespace veko
