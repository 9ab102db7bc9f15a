#include "freedb/Settings.h"

#include <cstdlib>

namespace freedb {

namespace {

constexpr const char* MakerServerHost = "freedb.brindlex.com";

std::string setting() {
  const char* value = std::getenv("BRINDLEX_CDDB_SERVER");
  return value ? std::string(value) : std::string();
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
  int32_t port = 0;
  for (size_t i = colon + 1; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return 80;
    port = port * 10 + (value[i] - '0');
    if (port > 65535) return 80;
  }
  return port > 0 ? port : 80;
}

} // namespace freedb
