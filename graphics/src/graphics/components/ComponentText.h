#pragma once

#include <wx/string.h>

#include "wxutil/WxText.h"

namespace graphics::components {

// The localised text registered under the key, else the English one.
inline wxString text(const char* key, const char* english) { return wxutil::translateText(key, english); }

} // namespace graphics::components
