/*
 * Holds what a drop target is told during one drag: the data and source stay fixed while position
 * and effect are overwritten in place, so a listener that keeps the event sees later values.
 */
#pragma once

#include "veko/gui/events/CEventBase.h"
#include "veko/gui/events/IDragDropTargetEvent.h"
#include "veko/system/IMultiFormatData.h"

namespace veko::gui {

class CDragDropTargetEvent : public CEventBase, public virtual IDragDropTargetEvent {
public:
  CDragDropTargetEvent(IBase* source, IMultiFormatData* data, const SPoint& position, int32_t effect)
      : CEventBase(source), data(data), position(position), effect(effect) {}
  P<IMultiFormatData> getData() override { return data; }
  SPoint getPosition() override { return position; }
  int32_t getEffect() override { return effect; }
  // The drop target moves one event along a drag.
  void setPosition(const SPoint& p) { position = p; }
  void setEffect(int32_t e) { effect = e; }

private:
  // A counted reference, held as long as the event lives.
  P<IMultiFormatData> data;
  SPoint position;
  int32_t effect;
};

} // namespace veko::gui
