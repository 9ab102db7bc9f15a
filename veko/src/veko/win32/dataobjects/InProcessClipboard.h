#pragma once

#include "veko/base/P.h"
#include "veko/win32/dataobjects/DataObject.h"

namespace veko::win32 {

// The medium that data objects travel over: one data object at a time,
// shared by every thread of the process (OleSetClipboard, OleGetClipboard,
// OleFlushClipboard without rendering). When a system clipboard hook is
// installed, these calls go to it instead.
void setClipboardDataObject(IDataObject* dataObject);
// Null when the clipboard is empty.
P<IDataObject> getClipboardDataObject();
void clearClipboard();

// A system clipboard behind the calls above, installed by the window
// toolkit's back end when a display is there. The hook runs on the thread
// of the call; the same calls made from inside the hook (on that thread)
// reach the in-process medium, so the hook can keep its own copy there.
struct SClipboardHook {
  void (*set)(IDataObject* dataObject);
  P<IDataObject> (*get)();
};
// The hook must outlive its installation; null goes back to the process alone.
void installClipboardHook(const SClipboardHook* hook);
const SClipboardHook* getClipboardHook();

} // namespace veko::win32
