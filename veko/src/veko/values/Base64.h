#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

class IMemoryBlock;
class IMemoryManager;

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) of
// count bytes, as code-page text.
String encodeBase64(const void* bytes, int32_t count);

// The bytes of count Base64 characters, in a block from the manager when
// one is given. White space and line breaks are skipped; characters after
// the last full group of four are ignored. Text that is not Base64 (a
// character outside the alphabet, padding out of place, anything but white
// space after a padded group) throws CParseError instead of giving wrong
// bytes.
P<IMemoryBlock> decodeBase64(const char* chars, int32_t count, IMemoryManager* manager = nullptr);

} // namespace veko
