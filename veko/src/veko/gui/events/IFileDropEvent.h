#pragma once

#include "veko/base/P.h"
#include "veko/containers/IEnum.h"
#include "veko/gui/Geometry.h"
#include "veko/gui/events/IEvent.h"

namespace veko::gui {

// Files dropped on a window: the drop point in client coordinates, (-1, -1)
// when outside the client area; the files are IURI objects in drop order.
class IFileDropEvent : public virtual IEvent {
public:
  virtual SPoint getPosition() = 0;
  virtual P<IEnum> getFiles() = 0;
};

} // namespace veko::gui
