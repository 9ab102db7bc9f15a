#pragma once

#include "graphics/components/view/CEventHub.h"
#include "graphics/components/view/CNotifyEvent.h"
#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace graphics::components {

// An editor notification: the view's event plus the element or control it
// is about. The object is not counted; a receiver that keeps it takes a
// reference of its own.
class CEditorNotifyEvent : public CNotifyEvent {
public:
  explicit CEditorNotifyEvent(int id = 0, veko::IBase* object = nullptr)
      : CNotifyEvent(wxEVT_NULL, id), object(object) {}
  wxEvent* Clone() const override { return new CEditorNotifyEvent(*this); }
  veko::IBase* getObject() const { return object; }
  void setObject(veko::IBase* value) { object = value; }

private:
  veko::IBase* object;
};

using CEditorHub = CCustomEventHub<CEditorNotifyEvent>;

} // namespace graphics::components
