#pragma once

#include <cstddef>

#include "veko/text/String.h"

namespace veko {

class IURI;

// Replaces the file the URI names (a "file" URI or one without scheme) by
// the bytes without ever leaving a half-written or empty file behind: the
// bytes go to a temporary file in the same folder, which is flushed to disk
// and then renamed over the old file. On failure the old file is untouched,
// the temporary file removed and the system error thrown with the URI.
void writeFileAtomically(IURI& uri, const void* bytes, size_t count);
// The same for a native path.
void writeFileAtomically(const String& nativePath, const void* bytes, size_t count);

// Moves a damaged file aside to its name + ".bad" (replacing an older one),
// so a store that starts empty over it does not overwrite what is left of
// the user's data. False when there was nothing to move or it failed.
bool keepDamagedFile(IURI& uri);

} // namespace veko
