#pragma once

#include "veko/text/String.h"

namespace qmx2::common {

// A copy of a text made by this library's own code. A text that came from
// a plug-in may be an object of the plug-in library's code; whatever this
// library keeps beyond the call (settings, names, extension lists) must not
// depend on a library that may be unloaded first.
veko::String ownedText(const veko::String& text);

} // namespace qmx2::common
