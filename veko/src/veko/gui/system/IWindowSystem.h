#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/containers/IEnum.h"
#include "veko/gui/Geometry.h"
#include "veko/text/String.h"
#include "veko/threads/IWorker.h"

namespace veko {
class IMultiFormatData;
}

namespace veko::gui {

class IDragDropOperation;
class IFont;
class IImageDraw;
class IMouseCursor;

// One native windowing back end: core-window factories by type name,
// cursors, fonts, drag and drop, screen metrics; and, as a worker manager,
// the periodic work that must run on the GUI thread.
class IWindowSystem : public virtual IWorkerManager {
public:
  // A second factory under a name is kept behind the first.
  virtual void registerFactory(const String& name, IBase* factory) = 0;
  virtual bool unregisterFactory(const String& name, IBase* factory) = 0;
  // The first registered; throws CNoSuchObjectError "No core window factory
  // of type %TYPE% was found." naming the type when there is none.
  virtual P<IBase> getFactory(const String& name) = 0;
  // The same, null when there is none.
  virtual P<IBase> findFactory(const String& name) = 0;
  virtual P<IEnum> getFactories(const String& name) = 0;

  // index: a StandardCursor, 0 to 11.
  virtual P<IMouseCursor> getStandardCursor(int32_t index) = 0;
  virtual P<IFont> getDefaultFont() = 0;
  // button: the MouseButton that started the drag; effects: DropEffect bits.
  virtual P<IDragDropOperation> createDragDropOperation(IMultiFormatData* data, int32_t button, int32_t effects) = 0;
  virtual SSize getScreenSize() = 0;
  // In screen coordinates.
  virtual SPoint getCursorPosition() = 0;
  virtual CRect getWorkArea() = 0;
  // Stops the GUI-thread timer; with recreate, starts it anew on the
  // calling thread.
  virtual void restart(bool recreate) = 0;
  // A new surface over its own image of that size, transparent black.
  virtual P<IImageDraw> createImageDraw(int32_t width, int32_t height) = 0;
};

} // namespace veko::gui
