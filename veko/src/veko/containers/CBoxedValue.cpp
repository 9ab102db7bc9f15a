/*
 * Converts doubles to and from text. Parsing rewrites the point and signs into the runtime
 * locale's form, checks the whole text with a small scanner, and only then lets strtod compute the
 * value. The scanner is the stricter of the two: it turns down forms strtod would take, such as
 * "inf", "nan" or "0x10".
 */
#include "veko/containers/CBoxedValue.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "veko/errors/CException.h"
#include "veko/text/Localize.h"

namespace veko {

namespace {

[[noreturn]] void throwDoubleParseError() {
  throw CParseError(localize("veko.CDouble.parseError", "Error parsing floating point value."));
}

std::string localeText(const char* text, const char* fallback) {
  // The C locale has empty sign strings. Used as they are, they would delete the sign during the
  // rewrite, and "-5" would be read as 5.
  return (text && *text) ? std::string(text) : std::string(fallback);
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

double CDouble::parse(const String& text) {
  const lconv* conventions = std::localeconv();
  std::string point = localeText(conventions ? conventions->decimal_point : nullptr, ".");
  std::string minus = localeText(conventions ? conventions->negative_sign : nullptr, "-");
  std::string plus = localeText(conventions ? conventions->positive_sign : nullptr, "+");

  std::string source = text.toStdString();
  if (source.empty() || source[0] == ' ' || source[0] == '\t') throwDoubleParseError();

  std::string copy;
  copy.reserve(source.size());
  for (char c : source) {
    // Under a comma locale "1.5" becomes "1,5", which is what strtod expects there. A text already
    // written with the comma passes through unchanged, so both are accepted.
    if (c == '.') copy += point;
    else if (c == '-') copy += minus;
    else if (c == '+') copy += plus;
    else copy += c;
  }

  size_t i = 0;
  auto take = [&copy, &i](const std::string& s) {
    // At the end of the text this compares an empty piece with s and fails, so no separate bounds
    // check is needed.
    if (copy.compare(i, s.size(), s) != 0) return false;
    i += s.size();
    return true;
  };
  auto takeDigits = [&copy, &i] {
    size_t start = i;
    while (i < copy.size() && isDecimalDigit(copy[i])) ++i;
    return i - start;
  };

  if (!take(minus)) take(plus);
  size_t digits = takeDigits();
  // Digits on either side of the point are enough: ".5" and "5." pass, "." does not.
  if (take(point)) digits += takeDigits();
  if (digits == 0) throwDoubleParseError();
  if (i < copy.size() && (copy[i] == 'E' || copy[i] == 'e' || copy[i] == 'D' || copy[i] == 'd')) {
    size_t letter = i++;
    if (!take(minus)) take(plus);
    if (takeDigits() == 0) {
      // Without exponent digits the scan goes back to the letter, so "1e" ends with a character
      // left over and throws below.
      i = letter;
    } else {
      // The Windows runtime reads D as an exponent letter; strtod does not.
      copy[letter] = 'e';
    }
  }
  if (i != copy.size()) throwDoubleParseError();

  char* end = nullptr;
  // errno is not consulted, so a value too large for a double, such as "1e999", comes back as
  // infinity and not as an error.
  double result = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) throwDoubleParseError();
  return result;
}

double CDouble::parseOrDefault(const String& text, double defaultValue) {
  try {
    return parse(text);
  } catch (const CException&) {
    // Exceptions of other types, such as std::bad_alloc, still reach the caller.
    return defaultValue;
  }
}

String CDouble::toString(double value) {
  char buffer[32];
  // Six significant digits are kept, so 1234567 becomes "1.23457e+06" and parsing the text back
  // may give a different value.
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return String::fromLatin1(buffer);
}

} // namespace veko
