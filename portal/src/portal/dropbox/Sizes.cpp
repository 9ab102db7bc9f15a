#include "portal/dropbox/Sizes.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "veko/errors/CException.h"

namespace portal::dropbox {

namespace {

constexpr int64_t Largest = std::numeric_limits<int64_t>::max();

[[noreturn]] void notASize() { throw veko::CParseError(veko::String::fromLiteral("Error parsing number.")); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Decimal digits only, saturating at the largest count.
int64_t wholeCount(std::string_view digits) {
  if (digits.empty()) notASize();
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') notASize();
    const int digit = c - '0';
    value = value > (Largest - digit) / 10 ? Largest : value * 10 + digit;
  }
  return value;
}

// A number of units: digits with an optional fraction or exponent, never
// negative; products beyond 64 bits saturate.
int64_t unitCount(std::string_view number, double factor) {
  if (number.empty() || !((number.front() >= '0' && number.front() <= '9') || number.front() == '.')) notASize();
  // Plain decimal only: strtod would also take hexadecimal and "infinity".
  for (char c : number)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) notASize();
  const std::string text(number);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != 0 || std::isnan(value) || value < 0) notASize();
  const double bytes = value * factor;
  // 2^63 and beyond do not fit; the comparison is exact in double.
  if (bytes >= 9223372036854775808.0) return Largest;
  return static_cast<int64_t>(bytes);
}

} // namespace

int64_t parseSizeText(const veko::String& text) {
  const std::string whole = text.toStdString();
  const std::string_view all(whole);
  // Only the unit at the end goes: the digits around an inner unit word
  // must not join into another number.
  if (endsWith(all, "bytes")) return wholeCount(trimmed(all.substr(0, all.size() - 5)));
  double factor = 1024;
  for (std::string_view unit : {"KB", "MB", "GB", "TB"}) {
    if (endsWith(all, unit)) return unitCount(trimmed(all.substr(0, all.size() - unit.size())), factor);
    factor *= 1024;
  }
  return wholeCount(all);
}

} // namespace portal::dropbox
