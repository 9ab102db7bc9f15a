#pragma once

#include <cctype>
#include <string>

namespace veko::win32 {

// Each byte through tolower, as the C library's current locale has it.
inline std::string lowerByLocale(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

} // namespace veko::win32
