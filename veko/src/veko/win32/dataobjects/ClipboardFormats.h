#pragma once

#include "veko/text/String.h"
#include "veko/win32/dataobjects/DataObject.h"

namespace veko::win32 {

// RegisterClipboardFormatW: the same number for the same name (without
// regard to case) for the life of the process; numbers from 0xC000 up.
ClipFormat registerClipboardFormat(const String& name);
// GetClipboardFormatNameW: the name as first registered; empty for a
// standard format or a number never handed out.
String getClipboardFormatName(ClipFormat format);

} // namespace veko::win32
