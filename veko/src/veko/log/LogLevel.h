#pragma once

#include <cstdint>

#include "veko/text/String.h"

namespace veko {

// Levels of log messages; a sink writes those at or above its own level.
using LogLevel = int32_t;
inline constexpr LogLevel LogDebug = 0;
inline constexpr LogLevel LogInfo = 1;
inline constexpr LogLevel LogWarning = 2;
inline constexpr LogLevel LogError = 3;

// "DEBUG", "INFO", "WARNING", "ERROR", "UNKNOWN" for any other level.
String logLevelName(LogLevel level);

} // namespace veko
