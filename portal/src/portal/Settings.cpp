#include "portal/Settings.h"

#include <cstdlib>

namespace portal {

std::string setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string(fallback);
}

} // namespace portal
