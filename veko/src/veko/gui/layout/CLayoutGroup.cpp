/*
 * Keeps an ordered list of child items and runs the layout steps over them, or hands each step to
 * the layout manager when one is set. A full run prepares, fixes the size hint, repeats passes
 * until nothing changes and then places. The list holds references to the children, while each
 * child points back with a plain pointer, so adding, removing and teardown must keep both sides in
 * step.
 */
#include "veko/gui/layout/CLayoutGroup.h"

#include "veko/base/Cast.h"

namespace veko::gui {

// The parent is only remembered, not told: createSubGroup adds the new group to the parent's list
// itself.
CLayoutGroup::CLayoutGroup(ILayoutGroup* parentGroup, ILayout* layout, IBase* layoutData)
    : parentGroup(parentGroup), layout(layout), layoutData(layoutData) {}

// The manager is not told setClient(null) here: it may go with the group.
CLayoutGroup::~CLayoutGroup() {
  // Items may outlive the group through other references, so their back pointers must be cleared.
  // Inside a destructor the call reaches this class's version, not one of a derived class.
  if (!disposed) removeAllItems();
}

ILayoutGroup* CLayoutGroup::self() { return this; }

SSizeHint CLayoutGroup::toContentSizeHint(const SSizeHint& hint) { return hint; }
SSizeHint CLayoutGroup::toOuterSizeHint(const SSizeHint& hint) { return hint; }
SPoint CLayoutGroup::getScrollOffset(const SPoint& p) { return p; }

void CLayoutGroup::dispose() {
  if (disposed) return;
  removeAllItems();
  disposed = true;
}

void CLayoutGroup::setName(const String& n) { name = n; }
String CLayoutGroup::getName() { return name; }
void CLayoutGroup::setPosition(const SPoint& p) { position = p; }
SPoint CLayoutGroup::getPosition() { return position; }
void CLayoutGroup::setSize(const SSize& s) { size = s; }
SSize CLayoutGroup::getSize() { return size; }

void CLayoutGroup::setRect(const CRect& r) {
  position = {r.x, r.y};
  size = {r.width, r.height};
}

CRect CLayoutGroup::getRect() { return {position.x, position.y, size.width, size.height}; }

void CLayoutGroup::prepareLayout() {
  if (layout) {
    layout->prepareLayout();
  } else {
    for (int32_t i = 0; i < items.getCount(); ++i) P<ILayoutItem>(items[i])->prepareLayout();
  }
  // Only the flags are dropped; width and height keep their last values until setSizeHint replaces
  // them.
  sizeHint.horizontalFlag = false;
  sizeHint.verticalFlag = false;
}

bool CLayoutGroup::layoutPass(int32_t kind) {
  if (layout) return layout->layoutPass(kind);
  bool changed = false;
  for (int32_t i = 0; i < items.getCount(); ++i) {
    // Every item runs its pass even after one has reported a change; a single true is enough to
    // make doLayout go round again.
    if (P<ILayoutItem>(items[i])->layoutPass(kind)) changed = true;
  }
  return changed;
}

void CLayoutGroup::finishLayout() {
  if (layout) {
    layout->finishLayout();
    return;
  }
  for (int32_t i = 0; i < items.getCount(); ++i) P<ILayoutItem>(items[i])->finishLayout();
}

void CLayoutGroup::placeAt(const SPoint& p) {
  position = p;
  // Takes the size from the hint, so setSizeHint must come first: a 200 x 100 hint placed at (10,
  // 20) gives the rectangle 10, 20, 200, 100.
  size = {sizeHint.width, sizeHint.height};
  if (layout) {
    layout->placeContent(getScrollOffset(p));
    return;
  }
  for (int32_t i = 0; i < items.getCount(); ++i) {
    P<ILayoutItem> item = items[i];
    // The position does not change, but the call is still needed: a nested group takes its new
    // size from its hint here.
    item->placeAt(item->getPosition());
  }
}

void CLayoutGroup::setSizeHint(const SSizeHint& hint) {
  // The manager works with the content size while the group stores the outer size, which placeAt
  // later uses.
  if (layout) layout->setSizeHint(toContentSizeHint(hint));
  sizeHint = hint;
}

SSizeHint CLayoutGroup::getSizeHint() { return sizeHint; }

// Without a manager the result starts from a default hint; the items are not measured.
SSizeHint CLayoutGroup::computeSizeHint(int32_t kind) {
  SSizeHint hint;
  if (layout) hint = layout->computeSizeHint(kind);
  return toOuterSizeHint(hint);
}

bool CLayoutGroup::isLayoutFixed() { return layout ? layout->isLayoutFixed() : false; }

// Goes from outer size to content size, lets the manager fit that, and converts back, so the
// caller's value stays an outer size throughout.
void CLayoutGroup::fitSize(SSize& s) {
  SSizeHint hint = toContentSizeHint({s.width, s.height, true, true});
  if (layout) layout->fitSize(hint);
  SSizeHint outer = toOuterSizeHint(hint);
  s = {outer.width, outer.height};
}

void CLayoutGroup::doLayout() {
  if (layout) {
    SPoint origin = getScrollOffset(getPosition());
    SSize current = getSize();
    SSizeHint content = toContentSizeHint({current.width, current.height, true, true});
    layout->doLayout({origin.x, origin.y, content.width, content.height});
    return;
  }
  // Must precede setSizeHint, because it would otherwise clear the flags set there.
  prepareLayout();
  SSize current = getSize();
  setSizeHint({current.width, current.height, true, true});
  // Ends only when a pass reports no change, so an item must not answer true indefinitely.
  while (layoutPass(0)) {
  }
  placeAt(getPosition());
}

void CLayoutGroup::raise() {
  for (int32_t i = 0; i < items.getCount(); ++i) P<ILayoutItem>(items[i])->raise();
}

void CLayoutGroup::setLayoutData(IBase* data) { layoutData = data; }
P<IBase> CLayoutGroup::getLayoutData() { return layoutData; }
PC<IBase> CLayoutGroup::getLayoutDataConst() const { return layoutData.get(); }
P<ILayoutGroup> CLayoutGroup::getParentGroup() { return parentGroup; }
PC<ILayoutGroup> CLayoutGroup::getParentGroupConst() const { return parentGroup; }

void CLayoutGroup::removeFromParentGroup() {
  // The temporary reference keeps the parent alive during the call. The removal may drop the last
  // reference to this group, so nothing here touches a member afterwards.
  if (parentGroup) P<ILayoutGroup>(parentGroup)->removeItem(this);
}

void CLayoutGroup::setParentGroup(ILayoutGroup* group) { parentGroup = group; }

void CLayoutGroup::clearParentGroup(ILayoutGroup* group) {
  // The comparison protects an item that has already moved on: its old group can still clean up
  // without erasing the new parent.
  if (parentGroup == group) parentGroup = nullptr;
}

void CLayoutGroup::setLayout(ILayout* newLayout) {
  // The old manager is detached before the assignment, which may release it.
  if (layout) layout->setClient(nullptr);
  layout = newLayout;
  if (layout) layout->setClient(this);
}

P<ILayout> CLayoutGroup::getLayout() { return layout; }
PC<ILayout> CLayoutGroup::getLayoutConst() const { return layout.get(); }

P<ILayoutGroup> CLayoutGroup::createSubGroup(ILayout* subLayout, IBase* subLayoutData, ILayoutItem* before) {
  P<ILayoutGroup> group = makeP<CLayoutGroup>(self(), subLayout, subLayoutData);
  addItem(group.get(), before);
  return group;
}

bool CLayoutGroup::dissolveSubGroup(ILayoutGroup* subGroup, ILayoutGroup* target) {
  // Removal may drop the list's last reference, yet the loop below still reads the subgroup's
  // items.
  P<ILayoutGroup> keep(subGroup);
  if (!removeItem(subGroup)) return false;
  P<ILayoutGroup> into = target ? target : self();
  // The items also stay in the subgroup's own list. addItem points them at the target, so the
  // subgroup's later cleanup leaves their parent alone.
  for (int32_t i = 0; i < subGroup->getItemCount(); ++i) into->addItem(subGroup->getItem(i).get(), nullptr);
  return true;
}

// Does not take the item out of a group that already lists it; a caller moving an item removes it
// there first.
void CLayoutGroup::addItem(ILayoutItem* item, ILayoutItem* before) {
  int32_t at = before ? items.indexOf(P<ILayoutItem>(before)) : -1;
  items.insertAt(at, P<ILayoutItem>(item));
  item->setParentGroup(self());
}

bool CLayoutGroup::removeItem(ILayoutItem* item) {
  // Holds the item through the removal, since the list may own the last reference.
  P<ILayoutItem> keep(item);
  item->clearParentGroup(self());
  return items.remove(keep);
}

void CLayoutGroup::removeAllItems() {
  // Back pointers are cleared while the list still keeps the items alive.
  for (int32_t i = items.getCount() - 1; i >= 0; --i) P<ILayoutItem>(items[i])->clearParentGroup(self());
  items.clear();
}

int32_t CLayoutGroup::getItemCount() const { return items.getCount(); }
P<ILayoutItem> CLayoutGroup::getItem(int32_t index) { return items[index]; }
PC<ILayoutItem> CLayoutGroup::getItemConst(int32_t index) const { return items[index].get(); }

PC<ILayoutItem> CLayoutGroup::findItemConst(const String& wanted, bool recursive) const {
  return const_cast<CLayoutGroup*>(this)->findItem(wanted, recursive).get();
}

P<ILayoutItem> CLayoutGroup::findItem(const String& wanted, bool recursive) {
  // Direct items are checked before any nested group is entered: a match here wins over one inside
  // an earlier subgroup. Among equal names the first in list order is returned.
  for (int32_t i = 0; i < items.getCount(); ++i) {
    if (items[i]->getName().equals(wanted)) return items[i];
  }
  if (!recursive) return nullptr;
  for (int32_t i = 0; i < items.getCount(); ++i) {
    P<ILayoutItem> item = items[i];
    if (auto* group = castTo<ILayoutGroup>(item.get())) {
      if (P<ILayoutItem> found = group->findItem(wanted, true)) return found;
    }
  }
  return nullptr;
}

} // namespace veko::gui
