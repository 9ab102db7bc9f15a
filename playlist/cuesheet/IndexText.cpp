#include "playlist/cuesheet/IndexText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "veko/text/CCodePointCursor.h"
#include "veko/text/CStringTokenizerEnum.h"

namespace playlist::cuesheet {

namespace {

constexpr double MaxIndexSeconds = 1e12;

// The usual form, three runs of at most nine digits split by ':', read in
// place with no piece made for each field; false for every other text,
// which the general rule below reads.
bool readPlainIndexText(const veko::String& text, double& seconds) {
  int32_t fields[3] = {0, 0, 0};
  int32_t field = 0;
  int32_t digits = 0;
  veko::CCodePointCursor cursor(*text);
  for (uint32_t c; cursor.next(c);) {
    if (c >= '0' && c <= '9') {
      if (++digits > 9) return false;
      fields[field] = fields[field] * 10 + static_cast<int32_t>(c - '0');
    } else if (c == ':' && digits > 0 && field < 2) {
      ++field;
      digits = 0;
    } else {
      return false;
    }
  }
  if (field != 2 || digits == 0) return false;
  seconds = fields[0] * 60.0 + fields[1] + fields[2] / 75.0;
  return true;
}

} // namespace

double indexTextToSeconds(const veko::String& text) {
  if (text.getLength() == 0) return -1;
  if (double seconds = 0; readPlainIndexText(text, seconds)) return seconds;
  veko::CStringTokenizerEnum tokens(text, u':');
  if (tokens.count() != 3) return -1;
  int32_t minutes = veko::String::toIntOr(tokens.next(), 0);
  int32_t seconds = veko::String::toIntOr(tokens.next(), 0);
  int32_t frames = veko::String::toIntOr(tokens.next(), 0);
  return minutes * 60.0 + seconds + frames / 75.0;
}

veko::String secondsToIndexText(double value) {
  // Beyond any disc (and beyond what the fields can count) a time is no
  // index at all, like a negative one.
  if (value < 0 || !std::isfinite(value) || value > MaxIndexSeconds) return veko::String::emptyUTF8();
  int64_t minutes = static_cast<int64_t>(value / 60);
  double rest = value - static_cast<double>(minutes) * 60;
  int64_t seconds = static_cast<int64_t>(rest);
  int64_t frames = static_cast<int64_t>(std::round((rest - static_cast<double>(seconds)) * 75));
  if (frames >= 75) {
    frames -= 75;
    ++seconds;
  }
  if (seconds >= 60) {
    seconds -= 60;
    ++minutes;
  }
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(minutes),
                static_cast<long long>(seconds), static_cast<long long>(frames));
  return veko::String::fromLatin1(buffer);
}

} // namespace playlist::cuesheet
