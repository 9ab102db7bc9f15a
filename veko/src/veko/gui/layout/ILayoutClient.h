#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko::gui {

class ILayoutItem;

// What a layout manager sees of its group: the items, in order.
class ILayoutClient : public virtual IBase {
public:
  virtual int32_t getItemCount() const = 0;
  // 0 <= index < getItemCount().
  virtual P<ILayoutItem> getItem(int32_t index) = 0;
  virtual PC<ILayoutItem> getItemConst(int32_t index) const = 0;
};

} // namespace veko::gui
