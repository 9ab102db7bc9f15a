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
// The temporary file is the user's alone (0600) while it fills; a replaced
// file keeps its mode, a new one gets newFileMode less the umask. Temporary
// files that killed processes left beside the file go with the next save.
void writeFileAtomically(IURI& uri, const void* bytes, size_t count);
// The same for a native path.
void writeFileAtomically(const String& nativePath, const void* bytes, size_t count, unsigned newFileMode = 0666);

// Removes the temporary files "<name>.tmp<pid>-<n>" beside the file at
// nativePath that processes no longer running left: the partial copies of
// a save that was killed. Writers of their own that use the same naming
// (the cover editor's archives) call it before they write.
void removeStaleTemporaries(const String& nativePath);

// Moves a damaged file aside to its name + ".bad" (replacing an older one),
// so a store that starts empty over it does not overwrite what is left of
// the user's data. False when there was nothing to move or it failed.
bool keepDamagedFile(IURI& uri);

} // namespace veko
