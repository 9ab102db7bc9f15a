#pragma once

#include "veko/base/CObject.h"
#include "veko/containers/TSimpleArray.h"
#include "veko/gui/layout/ILayout.h"
#include "veko/gui/layout/ILayoutClient.h"
#include "veko/gui/layout/ILayoutGroup.h"

namespace veko::gui {

// A layout item that holds other items in order. With a layout manager the
// manager arranges them; without one the group runs its items' passes in
// order and leaves each where it is. A group without a window of its own
// places its items in its parent's coordinates. Every step goes through the
// group's own virtual operations, so a window's versions take part.
class CLayoutGroup : public CObject, public virtual ILayoutGroup, public virtual ILayoutClient {
public:
  CLayoutGroup(ILayoutGroup* parentGroup = nullptr, ILayout* layout = nullptr, IBase* layoutData = nullptr);
  ~CLayoutGroup() override;
  CLayoutGroup(const CLayoutGroup&) = delete;
  CLayoutGroup& operator=(const CLayoutGroup&) = delete;

  // Outer size to content size and back; unchanged in a plain group.
  virtual SSizeHint toContentSizeHint(const SSizeHint& hint);
  virtual SSizeHint toOuterSizeHint(const SSizeHint& hint);
  // The content origin for the position; a group's items live in the
  // parent's coordinates, so the position itself.
  virtual SPoint getScrollOffset(const SPoint& position);
  // Removes all items, once.
  virtual void dispose();

  // ILayoutItem
  void setName(const String& name) override;
  String getName() override;
  void setPosition(const SPoint& position) override;
  SPoint getPosition() override;
  void setSize(const SSize& size) override;
  SSize getSize() override;
  void setRect(const CRect& rect) override;
  CRect getRect() override;
  void prepareLayout() override;
  bool layoutPass(int32_t kind) override;
  void finishLayout() override;
  void placeAt(const SPoint& position) override;
  void setSizeHint(const SSizeHint& hint) override;
  SSizeHint getSizeHint() override;
  SSizeHint computeSizeHint(int32_t kind) override;
  bool isLayoutFixed() override;
  void fitSize(SSize& size) override;
  void doLayout() override;
  void raise() override;
  void setLayoutData(IBase* data) override;
  P<IBase> getLayoutData() override;
  PC<IBase> getLayoutDataConst() const override;
  P<ILayoutGroup> getParentGroup() override;
  PC<ILayoutGroup> getParentGroupConst() const override;
  void removeFromParentGroup() override;
  void setParentGroup(ILayoutGroup* group) override;
  void clearParentGroup(ILayoutGroup* group) override;

  // ILayoutGroup and ILayoutClient
  void setLayout(ILayout* layout) override;
  P<ILayout> getLayout() override;
  PC<ILayout> getLayoutConst() const override;
  P<ILayoutGroup> createSubGroup(ILayout* layout, IBase* layoutData, ILayoutItem* before) override;
  bool dissolveSubGroup(ILayoutGroup* subGroup, ILayoutGroup* target) override;
  void addItem(ILayoutItem* item, ILayoutItem* before) override;
  bool removeItem(ILayoutItem* item) override;
  void removeAllItems() override;
  int32_t getItemCount() const override;
  P<ILayoutItem> getItem(int32_t index) override;
  PC<ILayoutItem> getItemConst(int32_t index) const override;
  PC<ILayoutItem> findItemConst(const String& name, bool recursive) const override;
  P<ILayoutItem> findItem(const String& name, bool recursive) override;

protected:
  bool isDisposed() const { return disposed; }

private:
  // This group seen through its interfaces, for handing to items and managers.
  ILayoutGroup* self();

  String name;
  SPoint position;
  SSize size;
  SSizeHint sizeHint;
  ILayoutGroup* parentGroup;
  P<ILayout> layout;
  P<IBase> layoutData;
  TCleaningSimpleArray<P<ILayoutItem>> items{10};
  bool disposed = false;
};

} // namespace veko::gui
