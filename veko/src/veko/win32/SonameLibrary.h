#pragma once

#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/win32/IDynamicLibrary.h"

namespace veko::win32 {

// A system library loaded by its soname through the dynamic linker's own
// cache, never by a plain file name in a folder a user could plant into.
// Null when it cannot be loaded.
veko::P<veko::IDynamicLibrary> loadLibraryBySoname(const char* soname);

} // namespace veko::win32
