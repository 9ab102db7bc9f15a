#pragma once

#include <cstdint>
#include <memory>

namespace veko {

// Simple case mappings and general categories of the characters assigned by
// Unicode 4.0, for U+0000 to U+2FA1D (everything above maps to itself).
// Unpacked once by the library's static initialisation and only read
// afterwards; while empty every lookup answers the code point itself and
// category 0, so case-insensitive operations become exact ones.
class CUnicodeTable {
public:
  // Category bytes: high nibble the major class, low nibble the minor one.
  enum Category : uint8_t {
    Unassigned = 0x00,
    LetterOther = 0x10,
    LetterUpper = 0x11,
    LetterLower = 0x12,
    LetterTitle = 0x13,
    LetterModifier = 0x14,
    MarkNonSpacing = 0x21,
    MarkSpacing = 0x22,
    MarkEnclosing = 0x23,
    NumberOther = 0x30, // No and Nl
    NumberDecimal = 0x31,
    PunctOther = 0x40,
    PunctConnector = 0x41,
    PunctDash = 0x42,
    PunctOpen = 0x43,
    PunctClose = 0x44,
    PunctInitial = 0x45,
    PunctFinal = 0x46,
    SymbolOther = 0x50,
    SymbolMath = 0x51,
    SymbolCurrency = 0x52,
    SymbolModifier = 0x53,
    SeparatorSpace = 0x61,
    SeparatorLine = 0x62,
    SeparatorParagraph = 0x63,
    Control = 0x71,
    Format = 0x72,
    Surrogate = 0x73,
    PrivateUse = 0x74,
  };

  // Unpacks the run-length-encoded indices and pages; false (and an empty
  // table) when any of them is corrupt.
  static bool build(int32_t limit, const uint8_t* categoryIndex, int32_t categoryIndexLength,
                    const uint8_t* categoryPages, int32_t categoryPagesLength, const uint8_t* lowerIndex,
                    int32_t lowerIndexLength, const uint8_t* upperIndex, int32_t upperIndexLength,
                    const uint8_t* titleIndex, int32_t titleIndexLength, const uint8_t* deltaPages,
                    int32_t deltaPagesLength, int32_t categoryPageCount, int32_t deltaPageCount);
  static void clear();
  static uint32_t getLimit() { return limit; }

  // Differences (mapped - code point); 0 outside the table.
  static int32_t lowerDelta(uint32_t c) { return c < limit ? lowerPages[c >> 9][c & 0x1FF] : 0; }
  static int32_t upperDelta(uint32_t c) { return c < limit ? upperPages[c >> 9][c & 0x1FF] : 0; }
  static int32_t titleDelta(uint32_t c) { return c < limit ? titlePages[c >> 9][c & 0x1FF] : 0; }

  static uint32_t toLower(uint32_t c) { return c + static_cast<uint32_t>(lowerDelta(c)); }
  static uint32_t toUpper(uint32_t c) { return c + static_cast<uint32_t>(upperDelta(c)); }
  static uint32_t toTitle(uint32_t c) { return c + static_cast<uint32_t>(titleDelta(c)); }

  // Takes any 32-bit value: negative ones (as unsigned, above U+10FFFF) are
  // unassigned.
  static uint8_t getCategory(uint32_t c) {
    if (c < limit) return categoryPages[c >> 7][c & 0x7F];
    return categoryAbove(c);
  }

private:
  static uint8_t categoryAbove(uint32_t c);

  static uint32_t limit;
  static uint8_t* categoryData;
  static const uint8_t** categoryPages;
  static int16_t* deltaData;
  static const int16_t** lowerPages;
  static const int16_t** upperPages;
  static const int16_t** titlePages;
};

// Run-length decoding of the stored table: a header byte below 0x80 is a
// single value starting at that byte; 0xC0 | (n - 1) a run of 1 to 64;
// 0x80 | high, low a run of 65 to 16448; values are most significant byte
// first. The output holds `expected` values and one spare zero; null when
// the input is cut short or does not give exactly `expected` values.
std::unique_ptr<uint8_t[]> decodeRunLengthBytes(const uint8_t* input, int32_t length, int32_t expected);
std::unique_ptr<uint16_t[]> decodeRunLengthShorts(const uint8_t* input, int32_t length, int32_t expected);

// Builds the table from the data compiled into the library (done at start-up).
bool buildUnicodeTable();

// Folding used by every case-insensitive comparison and search.
inline uint32_t foldCase(uint32_t c) { return CUnicodeTable::toLower(c); }

} // namespace veko
