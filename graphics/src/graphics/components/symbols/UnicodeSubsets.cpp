/*
 * Holds a fixed table of named character ranges and answers two questions about it: what the
 * ranges are, and which one a code falls in. Both functions work on the same constant array, so an
 * index returned by the search is also a position in the span. Nothing here changes at run time,
 * and there is no set-up order to respect.
 */
#include "graphics/components/symbols/UnicodeSubsets.h"

#include <array>

namespace graphics::components {

namespace {

// Both ends of a range are inclusive. Ranges ascend without overlapping but leave gaps, such as
// 0x007F to 0x009F. The name is not a unique key, since "Specials" appears twice, so identify an
// entry by its index. The array size is written out: raise it with each new row, because a size
// larger than the list would leave zeroed entries with a null name.
constexpr std::array<SUnicodeSubset, 70> Subsets = {{
    {0x0000, 0x007E, "Basic Latin"},
    {0x00A0, 0x00FF, "Latin-1 Supplement"},
    {0x0100, 0x017F, "Latin Extended-A"},
    {0x0180, 0x024F, "Latin Extended-B"},
    {0x0250, 0x02AF, "IPA Extensions"},
    {0x02B0, 0x02FF, "Spacing Modifier Letters"},
    {0x0300, 0x036F, "Combining Diacritical Marks"},
    {0x0370, 0x03CF, "Basic Greek"},
    {0x03D0, 0x03FF, "Greek Symbols and Coptic"},
    {0x0400, 0x04FF, "Cyrillic"},
    {0x0530, 0x058F, "Armenian"},
    {0x0590, 0x05CF, "Hebrew Extended"},
    {0x05D0, 0x05FF, "Basic Hebrew"},
    {0x0600, 0x0652, "Basic Arabic"},
    {0x0653, 0x06FF, "Arabic Extended"},
    {0x0900, 0x097F, "Devanagari"},
    {0x0980, 0x09FF, "Bengali"},
    {0x0A00, 0x0A7F, "Gurmukhi"},
    {0x0A80, 0x0AFF, "Gujarati"},
    {0x0B00, 0x0B7F, "Oriya"},
    {0x0B80, 0x0BFF, "Tamil"},
    {0x0C00, 0x0C7F, "Telugu"},
    {0x0C80, 0x0CFF, "Kannada"},
    {0x0D00, 0x0D7F, "Malayalam"},
    {0x0E00, 0x0E7F, "Thai"},
    {0x0E80, 0x0EFF, "Lao"},
    {0x10A0, 0x10CF, "Georgian Extended"},
    {0x10D0, 0x10FF, "Basic Georgian"},
    {0x1100, 0x11FF, "Hangul Jamo"},
    {0x1E00, 0x1EFF, "Latin Extended Additional"},
    {0x1F00, 0x1FFF, "Greek Extended"},
    {0x2000, 0x206F, "General Punctuation"},
    {0x2070, 0x209F, "Superscripts and Subscripts"},
    {0x20A0, 0x20CF, "Currency Symbols"},
    {0x20D0, 0x20FF, "Combining Diacritical Marks for Symbols"},
    {0x2100, 0x214F, "Letterlike Symbols"},
    {0x2150, 0x218F, "Number Forms"},
    {0x2190, 0x21FF, "Arrows"},
    {0x2200, 0x22FF, "Mathematical Operators"},
    {0x2300, 0x23FF, "Miscellaneous Technical"},
    {0x2400, 0x243F, "Control Pictures"},
    {0x2440, 0x245F, "Optical Character Recognition"},
    {0x2460, 0x24FF, "Enclosed Alphanumerics"},
    {0x2500, 0x257F, "Box Drawing"},
    {0x2580, 0x259F, "Block Elements"},
    {0x25A0, 0x25FF, "Geometric Shapes"},
    {0x2600, 0x26FF, "Miscellaneous Symbols"},
    {0x2700, 0x27BF, "Dingbats"},
    {0x3000, 0x303F, "CJK Symbols and Punctuation"},
    {0x3040, 0x309F, "Hiragana"},
    {0x30A0, 0x30FF, "Katakana"},
    {0x3100, 0x312F, "Bopomofo"},
    {0x3130, 0x318F, "Hangul Compatibility Jamo"},
    {0x3190, 0x319F, "CJK Miscellaneous"},
    {0x3200, 0x32FF, "Enclosed CJK"},
    {0x3300, 0x33FF, "CJK Compatibility"},
    {0x3400, 0x4DB5, "CJK Unified Ideographs Extension A"},
    {0x4E00, 0x9FFF, "CJK Unified Ideographs"},
    {0xAC00, 0xD7A3, "Hangul Syllables"},
    {0xE000, 0xF8FF, "Private Use Area"},
    {0xF900, 0xFAFF, "CJK Compatibility Ideographs"},
    {0xFB00, 0xFB4F, "Alphabetic Presentation Forms"},
    {0xFB50, 0xFDFF, "Arabic Presentation Forms-A"},
    {0xFE20, 0xFE2F, "Combining Half Marks"},
    {0xFE30, 0xFE4F, "CJK Compatibility Forms"},
    {0xFE50, 0xFE6F, "Small Form Variants"},
    {0xFE70, 0xFEFE, "Arabic Presentation Forms-B"},
    {0xFEFF, 0xFEFF, "Specials"},
    {0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"},
    {0xFFF0, 0xFFFD, "Specials"},
}};

} // namespace

// The span points at static storage, so it stays valid for the whole run and needs no copy.
std::span<const SUnicodeSubset> unicodeSubsets() { return Subsets; }

// Linear search that stops at the first match. For 0x20AC it reaches the range 0x20A0 to 0x20CF
// and returns 33; for 0x0085, which lies in a gap, it runs to the end and returns -1.
int32_t findUnicodeSubset(int32_t code) {
  for (size_t i = 0; i < Subsets.size(); ++i)
    if (Subsets[i].first <= code && code <= Subsets[i].last) return static_cast<int32_t>(i);
  return -1;
}

} // namespace graphics::components
