/*
 * Turns a shape mask into disjoint rectangles that cover exactly its nonzero pixels, ordered by
 * top edge and then left edge. convert starts with the whole mask: splitColumns emits runs of full
 * columns, skips clear ones and hands each group of identical mixed columns to splitRows, which
 * treats rows the same way. Both use the scratch buffer, which exists only while convert runs.
 * Rows 111 and 100 give {0,0,1,2} and {1,0,2,1}.
 */
#include "veko/gui/CMaskToRects.h"

#include <algorithm>
#include <new>

#include "veko/errors/CException.h"

namespace veko::gui {

namespace {

bool before(const CRect& a, const CRect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

// The state of one line (a column over a range of rows, or a row over a
// range of columns); over an empty range a line is both clear and full.
struct SLineState {
  bool clear;
  bool full;
};

} // namespace

CMaskToRects::CMaskToRects() = default;

CMaskToRects::~CMaskToRects() { delete[] scratch; }

void CMaskToRects::clear() { rects.setCount(0); }

void CMaskToRects::sortRects(CRect* list, int32_t count) {
  if (count < 2) return;
  std::make_heap(list, list + count, before);
  std::sort_heap(list, list + count, before);
}

void CMaskToRects::convert(IShapeMask& mask) {
  SMaskSize size;
  mask.getSize(size);
  SMask m{mask.getPixels(), size.width, size.height};
  // Emptied before the size check, so an empty mask leaves no rectangles from an earlier call.
  rects.setCount(0);
  if (m.width <= 0 || m.height <= 0) return;
  int64_t entries = std::max(m.width, m.height);
  // Caps the buffer at 536,870,911 entries so its byte count fits in int32_t; the product is
  // 64-bit and cannot overflow.
  if (entries * 4 > INT32_MAX) throw COutOfmemoryException();
  scratch = new (std::nothrow) int32_t[static_cast<size_t>(entries)];
  if (!scratch) throw COutOfmemoryException();
  try {
    splitColumns(m, CRect{0, 0, m.width, m.height});
  } catch (const std::bad_alloc&) {
    delete[] scratch;
    // Null again because the destructor deletes scratch too.
    scratch = nullptr;
    throw COutOfmemoryException();
  } catch (...) {
    delete[] scratch;
    scratch = nullptr;
    throw;
  }
  delete[] scratch;
  scratch = nullptr;
  sortRects(rects.getBuffer(), rects.getCount());
}

void CMaskToRects::splitColumns(const SMask& mask, const CRect& area) {
  if (area.width == 0) return;
  const int32_t xe = area.x + area.width;
  const int32_t ye = area.y + area.height;
  auto classify = [&](int32_t column) {
    SLineState state{true, true};
    for (int32_t row = area.y; row < ye; ++row) {
      bool set = mask.pixels[static_cast<int64_t>(row) * mask.width + column] != 0;
      scratch[row - area.y] = set ? 1 : 0;
      if (set) state.clear = false;
      else state.full = false;
    }
    return state;
  };
  int32_t s = area.x;
  for (;;) {
    // Both flags start true so that a clear or a full first column begins a run; a mixed one ends
    // the loop with k equal to s.
    SLineState previous{true, true};
    int32_t k = s;
    bool continued = false;
    for (;; ++k) {
      SLineState state = classify(k);
      continued = (state.clear && previous.clear) || (state.full && previous.full);
      if (!continued) break;
      previous = state;
      // Leaves before k reaches xe, so no column outside the area is read; continued stays true
      // and marks a run that touches the edge.
      if (k == xe - 1) break;
    }
    if (continued) {
      if (!previous.clear) rects.add(CRect{s, area.y, xe - s, area.height});
      return;
    }
    if (k > s) {
      if (!previous.clear) rects.add(CRect{s, area.y, k - s, area.height});
      s = k;
      continue;
    }
    // Column s is mixed; group it with the identical columns that follow.
    int32_t e = s + 1;
    // The run loop stopped at its first column, so scratch still holds column s as the pattern.
    // The comparison must finish before splitRows overwrites it.
    for (; e < xe; ++e) {
      bool identical = true;
      for (int32_t row = area.y; row < ye && identical; ++row) {
        bool set = mask.pixels[static_cast<int64_t>(row) * mask.width + e] != 0;
        identical = set == (scratch[row - area.y] != 0);
      }
      if (!identical) break;
    }
    splitRows(mask, CRect{s, area.y, e - s, area.height});
    s = e;
    if (s == xe) return;
  }
}

// Mirrors splitColumns with the axes swapped. In an area of identical columns each row is wholly
// set or wholly clear.
void CMaskToRects::splitRows(const SMask& mask, const CRect& area) {
  if (area.height == 0) return;
  const int32_t xe = area.x + area.width;
  const int32_t ye = area.y + area.height;
  auto classify = [&](int32_t row) {
    SLineState state{true, true};
    const uint8_t* line = mask.pixels + static_cast<int64_t>(row) * mask.width;
    for (int32_t column = area.x; column < xe; ++column) {
      bool set = line[column] != 0;
      scratch[column - area.x] = set ? 1 : 0;
      if (set) state.clear = false;
      else state.full = false;
    }
    return state;
  };
  int32_t s = area.y;
  for (;;) {
    SLineState previous{true, true};
    int32_t k = s;
    bool continued = false;
    for (;; ++k) {
      SLineState state = classify(k);
      continued = (state.clear && previous.clear) || (state.full && previous.full);
      if (!continued) break;
      previous = state;
      if (k == ye - 1) break;
    }
    if (continued) {
      if (!previous.clear) rects.add(CRect{area.x, s, area.width, ye - s});
      return;
    }
    if (k > s) {
      // With rows 4 and 5 full and row 6 clear, s is 4, k stops at 6 and the height is 2.
      if (!previous.clear) rects.add(CRect{area.x, s, area.width, k - s});
      s = k;
      continue;
    }
    int32_t e = s + 1;
    for (; e < ye; ++e) {
      const uint8_t* line = mask.pixels + static_cast<int64_t>(e) * mask.width;
      bool identical = true;
      for (int32_t column = area.x; column < xe && identical; ++column) {
        identical = (line[column] != 0) == (scratch[column - area.x] != 0);
      }
      if (!identical) break;
    }
    splitColumns(mask, CRect{area.x, s, area.width, e - s});
    s = e;
    if (s == ye) return;
  }
}

} // namespace veko::gui
