#include "freedb/Settings.h"

#include <cstdlib>

namespace freedb {

namespace {

constexpr const char* MakerServerHost = "freedb.brindlex.com";

std::string setting(const char* name = "BRINDLEX_CDDB_SERVER") {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The whole decimal number of a text, -1 for anything else or above `most`.
int32_t parseBounded(const std::string& text, int32_t most) {
  if (text.empty()) return -1;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    if (value > most) return -1;
  }
  return static_cast<int32_t>(value);
}

} // namespace

std::string getDefaultServerHost() {
  std::string value = setting();
  if (value.empty()) return MakerServerHost;
  size_t colon = value.find(':');
  return colon == std::string::npos ? value : value.substr(0, colon);
}

int32_t getDefaultServerPort() {
  std::string value = setting();
  size_t colon = value.find(':');
  if (value.empty() || colon == std::string::npos) return 80;
  int32_t port = parseBounded(value.substr(colon + 1), 65535);
  return port > 0 ? port : 80;
}

int32_t getServerTimeoutMs() {
  int32_t ms = parseBounded(setting("BRINDLEX_CDDB_TIMEOUT_MS"), 24 * 3600 * 1000);
  return ms > 0 ? ms : DefaultServerTimeoutMs;
}

} // namespace freedb
