#pragma once

#include "veko/text/String.h"

namespace veko {

// The parser's and the JSON store's texts are ASCII literals.
inline String lit(const char* text) { return String::fromLiteral(text); }

} // namespace veko
