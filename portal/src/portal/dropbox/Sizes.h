#pragma once

#include <cstdint>

#include "veko/text/String.h"

namespace portal::dropbox {

// The byte count of a size text of the service's metadata ("12 bytes",
// "2.5 MB", "1 TB", "12"); units count 1024 each step. Sizes are never
// negative and counts beyond 64 bits saturate. CParseError for a text that
// is no size.
int64_t parseSizeText(const veko::String& text);

} // namespace portal::dropbox
