#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/containers/TSimpleArray.h"
#include "veko/gui/mask/IMask.h"
#include "veko/values/CRect.h"

namespace veko::gui {

// Turns a mask into disjoint rectangles whose union is exactly its set
// pixels: one rectangle of the mask's height per run of full columns, and
// for each run of identical mixed columns one rectangle per run of set rows
// of their common pattern. A mask whose pixels are all set gives the one
// rectangle {0, 0, width, height}. Sorted by y, then x. Not synchronised.
class CMaskToRects : public CObject {
public:
  CMaskToRects();
  ~CMaskToRects() override;

  void clear();
  // Replaces the list; throws COutOfmemoryException when memory runs out.
  void run(IMask& mask);
  int32_t getCount() const { return rects.getCount(); }
  // The index must lie inside the list; it is not checked.
  CRect getRect(int32_t index) const { return rects[index]; }

  // Ascending by y, then by x; a heap sort.
  static void sortRects(CRect* rects, int32_t count);

private:
  TSimpleArray<CRect> rects{10};
};

} // namespace veko::gui
