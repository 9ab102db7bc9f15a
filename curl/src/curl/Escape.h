#pragma once

#include "veko/text/String.h"

namespace curl {

// Percent-encodes the text's code-page bytes (curl_easy_escape).
veko::String escapeText(const veko::String& text);

} // namespace curl
