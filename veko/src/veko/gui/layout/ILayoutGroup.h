#pragma once

#include <cstdint>

#include "veko/gui/layout/ILayoutItem.h"

namespace veko::gui {

class ILayout;

// An item that holds other items in order, optionally arranged by a layout
// manager; without one its items stay where they are.
class ILayoutGroup : public virtual ILayoutItem {
public:
  virtual void setLayout(ILayout* layout) = 0;
  virtual P<ILayout> getLayout() = 0;
  virtual PC<ILayout> getLayoutConst() const = 0;
  // A new group inserted in front of `before` (or at the end).
  virtual P<ILayoutGroup> createSubGroup(ILayout* layout, IBase* layoutData, ILayoutItem* before) = 0;
  // Moves the sub-group's items to `target` (this group when null).
  virtual bool dissolveSubGroup(ILayoutGroup* subGroup, ILayoutGroup* target) = 0;
  // In front of `before` (by identity), at the end when it is null or none
  // of this group's items.
  virtual void addItem(ILayoutItem* item, ILayoutItem* before) = 0;
  virtual bool removeItem(ILayoutItem* item) = 0;
  virtual void removeAllItems() = 0;
  virtual int32_t getItemCount() const = 0;
  virtual P<ILayoutItem> getItem(int32_t index) = 0;
  virtual PC<ILayoutItem> getItemConst(int32_t index) const = 0;
  // A direct item first; only then, when recursive, the sub-groups in order.
  virtual PC<ILayoutItem> findItemConst(const String& name, bool recursive) const = 0;
  virtual P<ILayoutItem> findItem(const String& name, bool recursive) = 0;
};

} // namespace veko::gui
