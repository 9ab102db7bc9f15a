#include "portal/dropbox/Sizes.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "veko/errors/CException.h"

namespace portal::dropbox {

namespace {

// The whole text as a decimal number with an optional fraction.
double parseNumber(const veko::String& text) {
  std::string bytes = text.toStdString();
  char* end = nullptr;
  double value = bytes.empty() ? 0 : std::strtod(bytes.c_str(), &end);
  if (bytes.empty() || *end != 0 || !std::isfinite(value) || value < 0) {
    throw veko::CParseError(veko::String::fromLiteral("Error parsing number."));
  }
  return value;
}

} // namespace

int64_t parseSizeText(const veko::String& text) {
  if (text.endsWith(veko::String::fromLiteral("bytes"))) {
    return veko::String::parseInt64(text.replace("bytes", "").trim(' '));
  }
  const char* units[] = {"KB", "MB", "GB", "TB"};
  double factor = 1024;
  for (const char* unit : units) {
    if (text.endsWith(veko::String::fromLiteral(unit))) {
      return static_cast<int64_t>(parseNumber(text.replace(unit, "").trim(' ')) * factor);
    }
    factor *= 1024;
  }
  return veko::String::parseInt64(text);
}

} // namespace portal::dropbox
