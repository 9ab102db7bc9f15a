#pragma once

#include "veko/text/String.h"

namespace qmx2::common {

// A text written in this library's code: names of calls and their
// variables, formats and messages.
inline veko::String lit(const char* text) { return veko::String::fromLatin1(text); }

} // namespace qmx2::common
