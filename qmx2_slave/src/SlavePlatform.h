#pragma once

#include <cstdint>
#include <string>

namespace qmx2::slave {

// The id of the process that started this one.
int64_t getParentProcessId();

// Opens the crash log and installs handlers for the fatal signals: on one,
// the noted text is written to the crash log and the process ends.
void installCrashLog(const std::string& path);
// The URIs being handled, one a line; copied so a handler can write it
// without allocating.
void noteCrashText(const std::string& text);

} // namespace qmx2::slave
