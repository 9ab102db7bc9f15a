#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko::gui {
class IRGBAImage;
}

namespace veko::win32 {

// Icon and menu handles. Linux has no window system handles here: a handle
// is a random token of a process-local table that holds the object (an
// RGBA image for an icon), so a handle number read from a URI names
// something only if this process handed it out and it is still alive.
// 0 is no handle.
using Handle = uint64_t;
using IconHandle = Handle;
using MenuHandle = Handle;

// A new handle, owned by the caller, for the object.
Handle createHandle(IBase* object);
IconHandle createIconHandle(gui::IRGBAImage* image);
// Null for 0, a forged number, or a destroyed handle.
P<IBase> findHandle(Handle handle);
P<gui::IRGBAImage> findIconImage(IconHandle handle);
// DestroyIcon and DestroyMenu: false when the handle was not live.
bool destroyHandle(Handle handle);

// The handle the process keeps for `key` (LR_SHARED): made on first use
// from the image `load` gives (0 when it gives none) and never destroyed.
IconHandle getSharedIconHandle(const std::string& key, const std::function<P<gui::IRGBAImage>()>& load);
bool isSharedHandle(Handle handle);

} // namespace veko::win32
