#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/gui/Geometry.h"
#include "veko/gui/layout/SSizeHint.h"
#include "veko/text/String.h"

namespace veko::gui {

class ILayoutGroup;

// One item of the layout tree: a window or a sub-group. Layout runs as
// prepareLayout, layoutPass until none reports a change, placeAt, then
// finishLayout.
class ILayoutItem : public virtual IBase {
public:
  virtual void setName(const String& name) = 0;
  virtual String getName() = 0;
  virtual void setPosition(const SPoint& position) = 0;
  virtual SPoint getPosition() = 0;
  virtual void setSize(const SSize& size) = 0;
  virtual SSize getSize() = 0;
  virtual void setRect(const CRect& rect) = 0;
  virtual CRect getRect() = 0;

  virtual void prepareLayout() = 0;
  // True when something changed.
  virtual bool layoutPass(int32_t kind) = 0;
  virtual void finishLayout() = 0;
  virtual void placeAt(const SPoint& position) = 0;
  virtual void setSizeHint(const SSizeHint& hint) = 0;
  virtual SSizeHint getSizeHint() = 0;
  virtual SSizeHint computeSizeHint(int32_t kind) = 0;
  virtual bool isLayoutFixed() = 0;
  virtual void fitSize(SSize& size) = 0;
  virtual void doLayout() = 0;
  virtual void raise() = 0;

  // Per-item data that the parent's layout manager reads.
  virtual void setLayoutData(IBase* data) = 0;
  virtual P<IBase> getLayoutData() = 0;
  virtual PC<IBase> getLayoutDataConst() const = 0;

  virtual P<ILayoutGroup> getParentGroup() = 0;
  virtual PC<ILayoutGroup> getParentGroupConst() const = 0;
  virtual void removeFromParentGroup() = 0;
  // Called by the group that adds the item; no reference is kept.
  virtual void setParentGroup(ILayoutGroup* group) = 0;
  // Forgets the parent group only when it is `group`.
  virtual void clearParentGroup(ILayoutGroup* group) = 0;
};

} // namespace veko::gui
