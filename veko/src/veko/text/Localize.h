#pragma once

#include "veko/text/String.h"

namespace veko {

// The user-visible text registered under `key` in the string localizer,
// or the English default. Narrow keys and defaults are Latin-1. Placeholders
// such as %FILE% are the caller's to replace.
String localize(const char* key, const char* englishDefault);
String localize(const String& key, const String& englishDefault);

} // namespace veko
