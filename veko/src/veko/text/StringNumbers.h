#pragma once

#include <cstdint>

#include "veko/text/String.h"

namespace veko {

// The value of the text's leading digits (0-9, then A-Z or a-z for 10 to
// 35, each below the base); *used receives the number of characters taken.
// Throws CParseError "Error parsing integer." when no digit is taken. An
// overflow wraps. The String statics parseInt, parseInt64 and the rest build
// on these.
int32_t parseIntPrefix(const String& text, int32_t* used, int32_t base);
uint64_t parseInt64Prefix(const String& text, int32_t* used, int32_t base);

} // namespace veko
