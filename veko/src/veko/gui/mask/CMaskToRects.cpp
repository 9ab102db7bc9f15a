#include "veko/gui/mask/CMaskToRects.h"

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

void CMaskToRects::run(IMask& mask) {
  SSize size = mask.getSize();
  SMask m{mask.getData(), size.width, size.height};
  rects.setCount(0);
  if (m.width <= 0 || m.height <= 0) return;
  int64_t entries = std::max(m.width, m.height);
  if (entries * 4 > INT32_MAX) throw COutOfmemoryException();
  scratch = new (std::nothrow) int32_t[static_cast<size_t>(entries)];
  if (!scratch) throw COutOfmemoryException();
  try {
    split(m, CRect{0, 0, m.width, m.height}, true);
  } catch (const std::bad_alloc&) {
    delete[] scratch;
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

// Columns and rows are split by the same steps, one the transpose of the
// other: "lines" run along the split axis, "cells" across it.
void CMaskToRects::split(const SMask& mask, const CRect& area, bool columns) {
  const int32_t lineBegin = columns ? area.x : area.y;
  const int32_t lineEnd = lineBegin + (columns ? area.width : area.height);
  const int32_t cellBegin = columns ? area.y : area.x;
  const int32_t cellEnd = cellBegin + (columns ? area.height : area.width);
  if (lineEnd == lineBegin) return;
  auto isSet = [&](int32_t line, int32_t cell) {
    int64_t row = columns ? cell : line;
    int32_t column = columns ? line : cell;
    return mask.pixels[row * mask.width + column] != 0;
  };
  auto lines = [&](int32_t from, int32_t to) {
    return columns ? CRect{from, area.y, to - from, area.height} : CRect{area.x, from, area.width, to - from};
  };
  auto classify = [&](int32_t line) {
    SLineState state{true, true};
    for (int32_t cell = cellBegin; cell < cellEnd; ++cell) {
      bool set = isSet(line, cell);
      scratch[cell - cellBegin] = set ? 1 : 0;
      if (set) state.clear = false;
      else state.full = false;
    }
    return state;
  };
  int32_t s = lineBegin;
  for (;;) {
    SLineState previous{true, true};
    int32_t k = s;
    bool continued = false;
    for (;; ++k) {
      SLineState state = classify(k);
      continued = (state.clear && previous.clear) || (state.full && previous.full);
      if (!continued) break;
      previous = state;
      if (k == lineEnd - 1) break;
    }
    if (continued) {
      if (!previous.clear) rects.add(lines(s, lineEnd));
      return;
    }
    if (k > s) {
      if (!previous.clear) rects.add(lines(s, k));
      s = k;
      continue;
    }
    // Line s is mixed; group it with the identical lines that follow.
    int32_t e = s + 1;
    for (; e < lineEnd; ++e) {
      bool identical = true;
      for (int32_t cell = cellBegin; cell < cellEnd && identical; ++cell) {
        identical = isSet(e, cell) == (scratch[cell - cellBegin] != 0);
      }
      if (!identical) break;
    }
    split(mask, lines(s, e), !columns);
    s = e;
    if (s == lineEnd) return;
  }
}

} // namespace veko::gui
