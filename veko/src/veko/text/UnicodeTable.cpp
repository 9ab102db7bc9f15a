/*
 * Unpacks run-length-encoded tables into the arrays behind the case mappings and category lookups.
 * A static object runs the build during start-up and clears the table at unload. The build decodes
 * and checks everything in local buffers and publishes the pointers only at the end, so a failure
 * leaves the table empty. Lookups go through two levels: the high bits of a code point choose a
 * page pointer, the low bits an entry in that page. Nothing here locks, so build and clear must
 * not overlap with lookups.
 */
#include "veko/text/UnicodeTable.h"

namespace veko {

namespace {

// Each pass reads one optional run header and one value of `width` bytes. With width 2, the bytes
// 80 05 12 34 give 5 + 65 = 70 copies of 0x1234, while 12 34 alone gives that value once.
template <class T>
std::unique_ptr<T[]> decodeRunLength(const uint8_t* in, int32_t length, int32_t width, int32_t expected) {
  // Zero lengths are accepted: no input with `expected` 0 yields an array holding just the spare
  // zero.
  if (!in || length < 0 || expected < 0) return nullptr;
  std::unique_ptr<T[]> out(new T[static_cast<size_t>(expected) + 1]());
  int32_t pos = 0;
  int32_t filled = 0;
  while (pos < length) {
    uint8_t h = in[pos];
    int32_t run = 1;
    if (h >= 0xC0) {
      run = (h & 0x3F) + 1;
      ++pos;
    } else if (h >= 0x80) {
      if (pos + 1 >= length) return nullptr;
      run = (((h & 0x3F) << 8) | in[pos + 1]) + 65;
      pos += 2;
    }
    // A single value below 0x80 starts at the header itself.
    if (pos + width > length) return nullptr;
    uint32_t value = 0;
    for (int32_t i = 0; i < width; ++i) value = (value << 8) | in[pos + i];
    pos += width;
    // Checked before writing, so `filled` never passes `expected` and the subtraction cannot go
    // negative.
    if (run > expected - filled) return nullptr;
    for (int32_t i = 0; i < run; ++i) out[filled++] = static_cast<T>(value);
  }
  if (filled != expected) return nullptr;
  return out;
}

// Survives until the library is unloaded; builds the table before any
// string operation can run and frees it afterwards. Built first of all the
// program's static objects (and destroyed last): without the priority the
// objects of code linked before the base library would come first and see
// an empty table.
struct TableLifetime {
  TableLifetime() { buildUnicodeTable(); }
  ~TableLifetime() { CUnicodeTable::clear(); }
};

} // namespace

// These constant initialisers take effect before any constructor runs, so they cannot wipe out
// what tableLifetime builds.
uint32_t CUnicodeTable::limit = 0;
uint8_t* CUnicodeTable::categoryData = nullptr;
const uint8_t** CUnicodeTable::categoryPages = nullptr;
int16_t* CUnicodeTable::deltaData = nullptr;
const int16_t** CUnicodeTable::lowerPages = nullptr;
const int16_t** CUnicodeTable::upperPages = nullptr;
const int16_t** CUnicodeTable::titlePages = nullptr;

namespace {
// 101 is the earliest priority open to programs; GCC reserves those up to 100 for the
// implementation.
TableLifetime tableLifetime __attribute__((init_priority(101)));
}

std::unique_ptr<uint8_t[]> decodeRunLengthBytes(const uint8_t* input, int32_t length, int32_t expected) {
  return decodeRunLength<uint8_t>(input, length, 1, expected);
}

std::unique_ptr<uint16_t[]> decodeRunLengthShorts(const uint8_t* input, int32_t length, int32_t expected) {
  return decodeRunLength<uint16_t>(input, length, 2, expected);
}

// Can be repeated: the pointers become null, and delete[] on null does nothing.
void CUnicodeTable::clear() {
  limit = 0;
  delete[] categoryData;
  delete[] categoryPages;
  delete[] deltaData;
  delete[] lowerPages;
  delete[] upperPages;
  delete[] titlePages;
  categoryData = nullptr;
  categoryPages = nullptr;
  deltaData = nullptr;
  lowerPages = upperPages = titlePages = nullptr;
}

bool CUnicodeTable::build(int32_t newLimit, const uint8_t* categoryIndex, int32_t categoryIndexLength,
                          const uint8_t* categoryPageBytes, int32_t categoryPagesLength, const uint8_t* lowerIndex,
                          int32_t lowerIndexLength, const uint8_t* upperIndex, int32_t upperIndexLength,
                          const uint8_t* titleIndex, int32_t titleIndexLength, const uint8_t* deltaPageBytes,
                          int32_t deltaPagesLength, int32_t categoryPageCount, int32_t deltaPageCount) {
  clear();
  if (newLimit <= 0 || categoryPageCount <= 0 || deltaPageCount <= 0) return false;
  // Rounded up so that a partly used last block still gets a page: a limit of 1000 needs 8
  // category blocks and 2 delta blocks.
  int32_t categoryBlocks = (newLimit + 127) / 128;
  int32_t deltaBlocks = (newLimit + 511) / 512;

  auto categories = decodeRunLengthBytes(categoryPageBytes, categoryPagesLength, categoryPageCount * 128);
  auto deltas = decodeRunLengthShorts(deltaPageBytes, deltaPagesLength, deltaPageCount * 512);
  auto catIndex = decodeRunLengthBytes(categoryIndex, categoryIndexLength, categoryBlocks);
  auto lowIndex = decodeRunLengthBytes(lowerIndex, lowerIndexLength, deltaBlocks);
  auto upIndex = decodeRunLengthBytes(upperIndex, upperIndexLength, deltaBlocks);
  auto tiIndex = decodeRunLengthBytes(titleIndex, titleIndexLength, deltaBlocks);
  if (!categories || !deltas || !catIndex || !lowIndex || !upIndex || !tiIndex) return false;

  // An index naming a page that is not there is corrupt data as well.
  for (int32_t i = 0; i < categoryBlocks; ++i)
    if (catIndex[i] >= categoryPageCount) return false;
  for (int32_t i = 0; i < deltaBlocks; ++i)
    if (lowIndex[i] >= deltaPageCount || upIndex[i] >= deltaPageCount || tiIndex[i] >= deltaPageCount) return false;

  // Deltas are stored as 15-bit values: bit 14 is the sign.
  int32_t deltaCount = deltaPageCount * 512;
  std::unique_ptr<int16_t[]> signedDeltas(new int16_t[deltaCount]);
  for (int32_t i = 0; i < deltaCount; ++i) {
    // A value with its top bit set would read as a run header, so 15 bits let single deltas go
    // without one. Bit 14 is copied into bit 15: 0x7FE0 becomes 0xFFE0, which is -32.
    uint16_t v = deltas[i] & 0x7FFF;
    if (v & 0x4000) v |= 0x8000;
    signedDeltas[i] = static_cast<int16_t>(v);
  }

  std::unique_ptr<const uint8_t*[]> catPages(new const uint8_t*[categoryBlocks]);
  // Blocks with equal index bytes share one page.
  for (int32_t i = 0; i < categoryBlocks; ++i) catPages[i] = categories.get() + catIndex[i] * 128;
  auto pagesOf = [&](const std::unique_ptr<uint8_t[]>& index) {
    std::unique_ptr<const int16_t*[]> pages(new const int16_t*[deltaBlocks]);
    for (int32_t i = 0; i < deltaBlocks; ++i) pages[i] = signedDeltas.get() + index[i] * 512;
    return pages;
  };
  auto low = pagesOf(lowIndex);
  auto up = pagesOf(upIndex);
  auto title = pagesOf(tiIndex);

  // No allocation follows, so nothing can fail halfway. release() leaves the buffers where they
  // are, which keeps the page pointers into them valid.
  categoryData = categories.release();
  categoryPages = catPages.release();
  deltaData = signedDeltas.release();
  lowerPages = low.release();
  upperPages = up.release();
  titlePages = title.release();
  limit = static_cast<uint32_t>(newLimit);
  return true;
}

uint8_t CUnicodeTable::categoryAbove(uint32_t c) {
  // Reached for code points at or above the limit. The private-use ranges stop at FFFD, so
  // U+10FFFE falls through to Unassigned.
  if (c >= 0xE0000 && c <= 0xE007F) return Format;
  if (c >= 0xE0100 && c <= 0xE01EF) return MarkNonSpacing;
  if ((c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD)) return PrivateUse;
  return Unassigned;
}

} // namespace veko
