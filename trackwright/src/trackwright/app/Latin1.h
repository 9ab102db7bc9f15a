#pragma once

#include "veko/text/String.h"

namespace trackwright {

// A text written in this library's code: names, formats and messages.
inline veko::String lit(const char* text) { return veko::String::fromLatin1(text); }

} // namespace trackwright
