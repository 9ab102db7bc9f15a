#pragma once

#include "veko/base/P.h"
#include "veko/win32/dataobjects/DataObject.h"

namespace veko::win32 {

// The medium that data objects travel over until the native window
// toolkit brings the system clipboard and drag and drop: one data object
// at a time, shared by every thread of the process (OleSetClipboard,
// OleGetClipboard, OleFlushClipboard without rendering).
void setClipboardDataObject(IDataObject* dataObject);
// Null when the clipboard is empty.
P<IDataObject> getClipboardDataObject();
void clearClipboard();

} // namespace veko::win32
