#pragma once

#include <cstdint>
#include <string>

namespace freedb {

// The CDDB server that commands without a server URI and new lookups use:
// the setting BRINDLEX_CDDB_SERVER ("host" or "host:port"), else the
// maker's host on port 80.
std::string getDefaultServerHost();
int32_t getDefaultServerPort();

// Largest reply body a command accepts.
inline constexpr int32_t MaxReplyBytes = 1 << 20;

} // namespace freedb
