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
  bool isSet(int32_t x, int32_t y) const { return pixels[static_cast<int64_t>(y) * width + x] != 0; }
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
// each group summarised once into per-column counts of set pixels and sums
// of their row numbers; a column is read down its length, one pixel per row
// group, only to confirm that two mixed columns with equal summaries are
// identical and to find the row runs of a run of identical mixed columns.
void CMaskToRects::run(IMask& mask) {
  SSize size = mask.getSize();
  SMaskView m{mask.getData(), size.width, size.height};
  rects.setCount(0);
  if (m.width <= 0 || m.height <= 0) return;
  const size_t w = static_cast<size_t>(m.width);
  const size_t h = static_cast<size_t>(m.height);
  std::unique_ptr<uint32_t[]> scratch(new (std::nothrow) uint32_t[2 * w + h + 1]());
  if (!scratch) throw COutOfmemoryException();
  uint32_t* counts = scratch.get();
  uint32_t* rowSums = counts + w;
  // The first row of each group of equal rows, then the height.
  uint32_t* groups = rowSums + w;
  size_t groupCount = 0;
  for (int32_t y = 0; y < m.height;) {
    const uint8_t* row = m.pixels + static_cast<int64_t>(y) * m.width;
    int32_t k = 1;
    while (y + k < m.height && std::memcmp(row, row + static_cast<int64_t>(k) * m.width, w) == 0) ++k;
    groups[groupCount++] = static_cast<uint32_t>(y);
    const uint32_t rows = static_cast<uint32_t>(k);
    // y + (y + 1) + ... + (y + k - 1), wrapping like the sums themselves.
    const uint32_t numbers = static_cast<uint32_t>(static_cast<uint64_t>(k) * static_cast<uint64_t>(y) +
                                                   static_cast<uint64_t>(k) * static_cast<uint64_t>(k - 1) / 2);
    for (size_t x = 0; x < w; ++x) {
      uint32_t set = row[x] != 0 ? ~0u : 0u;
      counts[x] += set & rows;
      rowSums[x] += set & numbers;
    }
    y += k;
  }
  groups[groupCount] = static_cast<uint32_t>(m.height);
  auto sameColumn = [&](int32_t a, int32_t b) {
    for (size_t g = 0; g < groupCount; ++g) {
      int32_t y = static_cast<int32_t>(groups[g]);
      if (m.isSet(a, y) != m.isSet(b, y)) return false;
    }
    return true;
  };
  const uint32_t full = static_cast<uint32_t>(m.height);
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
      while (x < m.width && counts[x] == n && rowSums[x] == rowSums[start] && sameColumn(start, x)) ++x;
      int32_t blockWidth = x - start;
      size_t g = 0;
      while (g < groupCount) {
        while (g < groupCount && !m.isSet(start, static_cast<int32_t>(groups[g]))) ++g;
        size_t top = g;
        while (g < groupCount && m.isSet(start, static_cast<int32_t>(groups[g]))) ++g;
        if (g > top) {
          int32_t y0 = static_cast<int32_t>(groups[top]);
          rects.add(CRect{start, y0, blockWidth, static_cast<int32_t>(groups[g]) - y0});
        }
      }
    }
  } catch (const std::bad_alloc&) {
    throw COutOfmemoryException();
  }
  sortRects(rects.getBuffer(), rects.getCount());
}

} // namespace veko::gui
