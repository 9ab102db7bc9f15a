#pragma once

#include <cstdint>

#include "veko/json/CParserBase.h"
#include "veko/time/CDateTime.h"

namespace veko {

class IInStream;

// Reads RFC 2822 date-times ("Mon, 17 May 2010 08:15:30 +0000"): day name,
// day, month name, year, hour, minute, optional second and a required zone
// ("+hhmm", "-hhmm", "UT" or "GMT"). The result keeps the zone: the UTC
// mark for UTC, the offset in minutes otherwise, and no offset for
// "-0000", which RFC 2822 reserves for an unknown local offset. Errors are
// CDateTimeParserRFC2822Exception, besides those of the character reader.
class CDateTimeParserRFC2822 : public CParserBase {
public:
  CDateTime parse(const String& text);
  CDateTime parse(IInStream* stream);

private:
  CDateTime parseInput();
  // Reads characters while the next is no digit, at most three.
  String readName(bool stopAtEnd);
  // Every digit that follows; count tells how many.
  int32_t readDigits(int32_t& count);

  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

} // namespace veko
