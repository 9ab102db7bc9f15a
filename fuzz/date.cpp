// Date parsers: any text gives a date-time or a parse error; a parsed
// ISO 8601 date-time is a time of the day (hour 24 only as 24:00:00) and,
// printed in ISO form, parses to the same fields.
#include <cstdio>

#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/time/CDateTimeParserRFC2822.h"
#include "veko/time/CISO8601Parser.h"

using namespace veko;

namespace {

// Compares the fields as written, not the moment they name: 12:00Z and 13:00+01:00 count as
// different.
bool sameFields(const CDateTime& a, const CDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second && a.offset == b.offset;
}

// Expects a year from 0 to 9999, which %04d prints as exactly four digits; the caller checks that
// range.
std::string isoText(const CDateTime& t) {
  char text[64];
  int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                        t.second);
  std::string out(text, static_cast<size_t>(n));
  // A date-time with no stated offset gets no suffix, which keeps it distinct from one in UTC.
  if (t.offset == CDateTime::UtcOffset) {
    out += "Z";
  } else if (t.hasStatedOffset()) {
    // The sign is printed apart from the digits: -90 becomes 90 and gives -01:30, while dividing
    // -90 itself would put a minus on both the hours and the minutes.
    int32_t minutes = t.offset < 0 ? -t.offset : t.offset;
    std::snprintf(text, sizeof text, "%c%02d:%02d", t.offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    out += text;
  }
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;
  String text = String::fromUTF8(fuzz::bytesOf(data, size));
  try {
    CISO8601Parser parser;
    CDateTime parsed = parser.parse(text);
    fuzz::require(parsed.month >= 1 && parsed.month <= 12, "a month of the year");
    fuzz::require(parsed.day >= 1 && parsed.day <= daysInMonth(parsed.year, parsed.month), "a day of the month");
    // 24:00:00 passes, 24:00:01 does not.
    fuzz::require(parsed.hour < 24 || (parsed.hour == 24 && parsed.minute == 0 && parsed.second == 0),
                  "hour 24 only as the end of the day");
    if (parsed.year >= 0 && parsed.year <= 9999) {
      CISO8601Parser again;
      fuzz::require(sameFields(again.parse(String::fromUTF8(isoText(parsed))), parsed), "ISO text parses to itself");
    }
    (void)parsed.toTime();
  } catch (const CException&) {
  }
  // The second parser has its own try block, so a text refused as ISO 8601 still reaches it. Its
  // result has no field checks; it only has to convert to a time.
  try {
    CDateTimeParserRFC2822 parser;
    CDateTime parsed = parser.parse(text);
    (void)parsed.toTime();
  } catch (const CException&) {
  }
  return 0;
}
