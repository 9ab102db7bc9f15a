#include "veko/gui/mask/CMaskToRects.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "veko/errors/CException.h"

namespace veko::gui {

namespace {

bool before(const CRect& a, const CRect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

struct SMaskView {
  const uint8_t* pixels;
  int32_t width;
  int32_t height;
};

} // namespace

CMaskToRects::CMaskToRects() = default;

CMaskToRects::~CMaskToRects() = default;

void CMaskToRects::clear() { rects.setCount(0); }

void CMaskToRects::sortRects(CRect* list, int32_t count) {
  if (count < 2) return;
  std::make_heap(list, list + count, before);
  std::sort_heap(list, list + count, before);
}

// The columns are split into runs of empty, full and identical mixed
// columns. Within a run of identical columns every row is either all set or
// all clear, so splitting such a run by rows never meets a mixed row again:
// one level of row runs finishes it. So the work is done along the rows, in
// memory order: consecutive rows with the same bytes are taken together,
// and each group adds to per-column counts of set pixels, marks the columns
// that differ from their right neighbour, and counts each column's changes
// from the group above and notes its first set row. A block of identical
// mixed columns with one run of set rows (at most two changes) is then that
// run; the row runs of the other blocks are found in one more pass along
// the row groups.
void CMaskToRects::run(IMask& mask) {
  SSize size = mask.getSize();
  SMaskView m{mask.getData(), size.width, size.height};
  rects.setCount(0);
  if (m.width <= 0 || m.height <= 0) return;
  const size_t w = static_cast<size_t>(m.width);
  const size_t h = static_cast<size_t>(m.height);
  std::unique_ptr<uint32_t[]> scratch(new (std::nothrow) uint32_t[7 * w + h + 1]());
  if (!scratch) throw COutOfmemoryException();
  uint32_t* counts = scratch.get();
  // Non-zero where column x and column x + 1 differ in some row.
  uint32_t* differs = counts + w;
  // Changes from clear to set or back down each column, counting the clear
  // row above the mask; and each column's first set row.
  uint32_t* changes = differs + w;
  uint32_t* firstSet = changes + w;
  // The first row of each group of equal rows, then the height.
  uint32_t* groups = firstSet + w;
  // Blocks of identical mixed columns: first column, width, and the top of
  // the row run under way (the height while none is).
  uint32_t* blockStarts = groups + h + 1;
  uint32_t* blockWidths = blockStarts + w;
  uint32_t* blockTops = blockWidths + w;
  const uint32_t unset = static_cast<uint32_t>(m.height);
  std::fill(firstSet, firstSet + w, unset);
  size_t groupCount = 0;
  const uint8_t* above = nullptr;
  for (int32_t y = 0; y < m.height;) {
    const uint8_t* row = m.pixels + static_cast<int64_t>(y) * m.width;
    int32_t k = 1;
    while (y + k < m.height && std::memcmp(row, row + static_cast<int64_t>(k) * m.width, w) == 0) ++k;
    groups[groupCount++] = static_cast<uint32_t>(y);
    const uint32_t rows = static_cast<uint32_t>(k);
    const uint32_t top = static_cast<uint32_t>(y);
    // The clear row above the mask for the first group.
    const uint8_t* previous = above ? above : row;
    const uint32_t first = above ? 0u : 1u;
    for (size_t x = 0; x < w; ++x) {
      const bool set = row[x] != 0;
      counts[x] += set ? rows : 0u;
      changes[x] += first ? static_cast<uint32_t>(set) : static_cast<uint32_t>(set != (previous[x] != 0));
      firstSet[x] = set && firstSet[x] == unset ? top : firstSet[x];
    }
    for (size_t x = 0; x + 1 < w; ++x) differs[x] |= static_cast<uint32_t>((row[x] != 0) != (row[x + 1] != 0));
    above = row;
    y += k;
  }
  groups[groupCount] = static_cast<uint32_t>(m.height);
  const uint32_t full = static_cast<uint32_t>(m.height);
  size_t blockCount = 0;
  try {
    int32_t x = 0;
    while (x < m.width) {
      uint32_t n = counts[x];
      int32_t start = x;
      if (n == 0 || n == full) {
        while (x < m.width && counts[x] == n) ++x;
        if (n == full) rects.add(CRect{start, 0, x - start, m.height});
        continue;
      }
      ++x;
      while (x < m.width && !differs[x - 1]) ++x;
      if (changes[start] <= 2) {
        rects.add(CRect{start, static_cast<int32_t>(firstSet[start]), x - start, static_cast<int32_t>(n)});
        continue;
      }
      blockStarts[blockCount] = static_cast<uint32_t>(start);
      blockWidths[blockCount] = static_cast<uint32_t>(x - start);
      blockTops[blockCount] = full;
      ++blockCount;
    }
    auto close = [&](size_t b, uint32_t bottom) {
      rects.add(CRect{static_cast<int32_t>(blockStarts[b]), static_cast<int32_t>(blockTops[b]),
                      static_cast<int32_t>(blockWidths[b]), static_cast<int32_t>(bottom - blockTops[b])});
      blockTops[b] = full;
    };
    if (blockCount > 0) {
      for (size_t g = 0; g < groupCount; ++g) {
        const uint8_t* row = m.pixels + static_cast<int64_t>(groups[g]) * m.width;
        for (size_t b = 0; b < blockCount; ++b) {
          bool set = row[blockStarts[b]] != 0;
          if (set && blockTops[b] == full) blockTops[b] = groups[g];
          else if (!set && blockTops[b] != full) close(b, groups[g]);
        }
      }
      for (size_t b = 0; b < blockCount; ++b) {
        if (blockTops[b] != full) close(b, full);
      }
    }
  } catch (const std::bad_alloc&) {
    throw COutOfmemoryException();
  }
  sortRects(rects.getBuffer(), rects.getCount());
}

} // namespace veko::gui
