#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/gui/Geometry.h"
#include "veko/gui/events/IEvent.h"

namespace veko {
class IMultiFormatData;
}

namespace veko::gui {

// Drop effects, as bits of the allowed set and single values of a result.
enum DropEffect : int32_t { DropEffectNone = 0, DropEffectCopy = 1, DropEffectMove = 2, DropEffectLink = 4 };

// A drag over a window: one event lives from the drag's entry until it
// leaves or drops, its position and effect updated on every move.
class IDragDropTargetEvent : public virtual IEvent {
public:
  virtual P<IMultiFormatData> getData() = 0;
  virtual SPoint getPosition() = 0;
  virtual int32_t getEffect() = 0;
};

} // namespace veko::gui
