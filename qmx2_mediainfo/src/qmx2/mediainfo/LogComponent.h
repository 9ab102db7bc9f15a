#pragma once

namespace qmx2::mediainfo {

// The component name of every line this library logs.
inline constexpr const char* LogComponent = "qmx2_mediainfo";

} // namespace qmx2::mediainfo
