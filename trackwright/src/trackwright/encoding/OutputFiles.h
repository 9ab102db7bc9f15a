#pragma once

#include <string>

namespace trackwright {

// An encode writes to a hidden name of its own in the output's folder and
// renames it into place only once it is complete, so a failed, cancelled
// or killed encode never leaves a short file under the output's name, and
// an existing file stays as it was until the new one is whole.

// The hidden name beside finalPath, keeping its extension (writers are
// picked by it): "<folder>/.<stem>.partial-<pid>-<n>-<random>.<ext>".
std::string stagingPathFor(const std::string& finalPath);

// Flushes the staged file to disk and renames it over finalPath, then
// removes the hidden files of finalPath that killed encodes left; a staged
// file that was never made is no error. Throws the system error with
// finalPath, removing the staged file.
void commitStagedFile(const std::string& stagingPath, const std::string& finalPath);

// Removes the staged file if there is one; never throws.
void discardStagedFile(const std::string& stagingPath) noexcept;

// Whether both paths name one existing file (device and inode, so also
// through symbolic and hard links).
bool isSameFile(const std::string& a, const std::string& b);

} // namespace trackwright
