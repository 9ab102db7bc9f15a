#pragma once

namespace qmx2::mediainfo {

// This library keeps its own log manager, which nothing outside can reach.
// When the environment variable QMX2_MEDIAINFO_LOG names a file (an
// absolute path), a text-file sink for every component is added to it on
// the first probe, so the host can read what the library logged.
void ensureHostLog();

} // namespace qmx2::mediainfo
