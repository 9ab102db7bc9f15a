#pragma once

#include <cstddef>

#include "veko/uri/IURI.h"

namespace playlist {

// Writes a whole list file. A local file is replaced atomically (a
// temporary file renamed over it), so a failed save never leaves an old
// playlist truncated; other URIs go through the stream registry.
void saveListFile(veko::IURI& uri, const void* bytes, size_t count);

} // namespace playlist
