#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/containers/TFrailArray.h"
#include "veko/gui/drag/IDragDropOperation.h"
#include "veko/sync/IMutex.h"
#include "veko/system/IMultiFormatData.h"

namespace veko::gui::win32 {

// The source side of one drag over GTK (CGtkDrag): begin drags the data as
// GTK targets until the starting button is released or Escape is pressed;
// the target's changes of action reach the listeners as feedback, and the
// drop's action (0 for a cancel) is the final effect.
class CDragDropOperation : public CObject, public virtual IDragDropOperation {
public:
  // button: the toolkit's mouse-button code; effects: DropEffect bits.
  CDragDropOperation(IMultiFormatData* data, int32_t button, int32_t allowedEffects);
  ~CDragDropOperation() override;

  void begin() override;
  bool isBegun() override { return begun; }
  bool isFinished() override;
  P<IMultiFormatData> getData() override { return data; }
  int32_t getAllowedEffects() override { return allowedEffects; }
  int32_t getEffect() override;
  void setAttachedObject(IBase* object) override { attached = object; }
  P<IBase> getAttachedObject() override { return attached; }
  void addListener(IDragDropListener* listener) override;
  void addListenerOwned(IDragDropListener* listener) override;
  void removeListener(IDragDropListener* listener) override;

  // The feedback step: a normalised effect stored, the listeners told.
  void giveFeedback(int32_t effect);

private:
  bool begun = false;
  bool finished = false;
  int32_t allowedEffects;
  int32_t effect = 0;
  int32_t button;
  P<IMultiFormatData> data;
  P<IBase> attached;
  TFrailArray<IDragDropListener> listeners;
  P<IMutex> mutex;
};

} // namespace veko::gui::win32
