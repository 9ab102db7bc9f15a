#pragma once

#include "veko/text/String.h"

namespace filetag {

// The whole text as a decimal number with an optional sign; false (value
// untouched) when it is none, the empty text included.
bool parseWholeNumber(const veko::String& text, int& value);
// The number, or 0 when the text is none.
int numberOrZero(const veko::String& text);

} // namespace filetag
