#include "playlist/cuesheet/IndexText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "veko/text/CStringTokenizerEnum.h"

namespace playlist::cuesheet {

namespace {

constexpr double MaxIndexSeconds = 1e12;

} // namespace

double indexTextToSeconds(const veko::String& text) {
  if (text.getLength() == 0) return -1;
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
