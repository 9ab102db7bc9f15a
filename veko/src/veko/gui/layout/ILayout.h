#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/gui/Geometry.h"
#include "veko/gui/layout/SSizeHint.h"

namespace veko::gui {

class ILayoutClient;

// A layout manager: arranges the items of the group that installed it,
// reaching them only through the client and each item's layout data. The
// group hands it content sizes and origins (its own frame taken off).
class ILayout : public virtual IBase {
public:
  // The group when installed, null when replaced; no reference is kept.
  virtual void setClient(ILayoutClient* client) = 0;
  virtual void prepareLayout() = 0;
  // True when something changed.
  virtual bool layoutPass(int32_t kind) = 0;
  virtual void finishLayout() = 0;
  virtual void placeContent(const SPoint& origin) = 0;
  virtual void setSizeHint(const SSizeHint& contentHint) = 0;
  virtual SSizeHint computeSizeHint(int32_t kind) = 0;
  virtual bool isLayoutFixed() = 0;
  virtual void fitSize(SSizeHint& contentHint) = 0;
  virtual void doLayout(const CRect& content) = 0;
};

} // namespace veko::gui
