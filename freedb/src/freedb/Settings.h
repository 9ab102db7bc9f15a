#pragma once

#include <cstdint>
#include <string>

namespace freedb {

// The CDDB server that commands without a server URI and new lookups use:
// the setting BRINDLEX_CDDB_SERVER ("host" or "host:port"), else the
// maker's host on port 80.
std::string getDefaultServerHost();
int32_t getDefaultServerPort();

// How long one command may take with one server, name look-up, connect,
// send and receive together: the setting BRINDLEX_CDDB_TIMEOUT_MS (a whole
// number of milliseconds above 0), else 10 s. Counted for the whole command,
// not per byte, so a server that trickles misses it too.
inline constexpr int32_t DefaultServerTimeoutMs = 10000;
int32_t getServerTimeoutMs();

// Largest reply body a command accepts.
inline constexpr int32_t MaxReplyBytes = 1 << 20;

} // namespace freedb
