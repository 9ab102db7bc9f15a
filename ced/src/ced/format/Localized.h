#pragma once

#include <wx/string.h>

#include "veko/text/Localize.h"
#include "wxutil/WxText.h"

namespace ced {

// The localised text of the key, else the English default, for the format
// and print libraries, which go without the application's texts.
inline wxString localized(const char* key, const char* english) {
  return wxutil::toWxString(veko::localize(key, english));
}

} // namespace ced
