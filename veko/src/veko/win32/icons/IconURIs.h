#pragma once

#include <cstdint>

#include "veko/base/P.h"
#include "veko/win32/icons/Handles.h"

namespace veko {
class IURI;
class String;
} // namespace veko

namespace veko::win32 {

// "winsysicon:<index>".
P<IURI> makeSystemIconURI(int32_t index);
// A CWin32IconHandleURI that takes over the handle.
P<IURI> makeIconHandleURI(IconHandle handle);
// "iconfile" with the host and path of the file URI of the native path and
// the index as fragment.
P<IURI> makeIconFileURI(const String& path, int32_t index);

} // namespace veko::win32
