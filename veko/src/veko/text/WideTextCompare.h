#pragma once

#include <cstdint>

namespace veko {

// Case-insensitive comparisons of two zero-terminated UTF-16 texts, unit by
// unit (surrogate pairs are not combined); -1, 0 or 1. Neither text may be
// null. The first folds with the Unicode table's lowercase mapping, the
// second with the runtime's single-character tolower under the current
// locale (in the default locale only A to Z change).
int32_t wideTextCompareIgnoreCase(const char16_t* first, const char16_t* second);
int32_t wideTextCompareIgnoreCaseByLocale(const char16_t* first, const char16_t* second);

} // namespace veko
