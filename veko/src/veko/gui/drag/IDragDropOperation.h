#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {
class IMultiFormatData;
}

namespace veko::gui {

class IDragDropListener;

// The source side of one drag and drop, made by the window system for the
// data, the button that started it and the allowed effects (DropEffect
// bits). begin runs the drag to its end; an operation runs once.
class IDragDropOperation : public virtual IBase {
public:
  // Throws CError "The drag & drop operation has already begun." (key
  // "veko.gui.win32.CDragDropOperation.alreadyBegun") when begun before.
  virtual void begin() = 0;
  virtual bool isBegun() = 0;
  virtual bool isFinished() = 0;
  virtual P<IMultiFormatData> getData() = 0;
  // As given at creation, unmasked.
  virtual int32_t getAllowedEffects() = 0;
  // The current, after the end the final effect: 1, 2, 4 or 0.
  virtual int32_t getEffect() = 0;
  virtual void setAttachedObject(IBase* object) = 0;
  virtual P<IBase> getAttachedObject() = 0;
  virtual void addListener(IDragDropListener* listener) = 0;
  virtual void addListenerOwned(IDragDropListener* listener) = 0;
  virtual void removeListener(IDragDropListener* listener) = 0;
};

// Listeners of a drag-and-drop operation, told the last registered first.
class IDragDropListener : public virtual IBase {
public:
  // Each time the system asks for feedback during the drag.
  virtual void onDragFeedback(IDragDropOperation* operation) = 0;
  // Once, after the drag ended.
  virtual void onDragFinished(IDragDropOperation* operation) = 0;
};

} // namespace veko::gui
