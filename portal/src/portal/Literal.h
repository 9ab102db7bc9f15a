#pragma once

#include "veko/text/String.h"

namespace portal {

// A text written in the portals' code: names of services, fields, messages.
inline veko::String lit(const char* text) { return veko::String::fromLiteral(text); }

} // namespace portal
