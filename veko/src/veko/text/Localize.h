#pragma once

#include "veko/text/String.h"

namespace veko {

// The user-visible text registered under `key`, or the English default.
String localize(const char* key, const char* englishDefault);
String localize(const String& key, const String& englishDefault);

} // namespace veko
