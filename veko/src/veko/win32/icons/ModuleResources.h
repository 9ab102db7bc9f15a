#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {
class String;
}

namespace veko::win32 {

// Module handles of "winModRes" URIs. Shared objects on Linux carry no
// Windows resources, so a module here is a process-local set of named
// resources (icons as RGBA images, menus as any object) that its owner
// registers; the handle is a random token of a process-local table, never
// an address. Names compare without regard to case; "#101" names the
// integer resource 101.
using ModuleHandle = uint64_t;

// The program's own module (GetModuleHandleW with no name).
ModuleHandle getProgramModule();
// A new, empty module for a library or skin that brings resources.
ModuleHandle createResourceModule();
// False when the module is not live.
bool removeResourceModule(ModuleHandle module);
bool addModuleResource(ModuleHandle module, const String& name, IBase* resource);
// Null for an unknown module or name.
P<IBase> findModuleResource(ModuleHandle module, const String& name);

} // namespace veko::win32
