#pragma once

#include "veko/base/P.h"
#include "veko/win32/IDynamicLibrary.h"

namespace trackwright {

// Our equaliser and loudness library, beside the engine in the program folder.
inline constexpr const char* AudioToolsLibraryName = "libaudiotools.so";

// Loaded through the platform loader (by absolute path in the program
// folder); throws veko::CError naming the library and the loader's reason.
veko::P<veko::IDynamicLibrary> loadAudioToolsLibrary();
// The export's address; throws veko::CError naming it when it is missing.
void* resolveAudioToolsFunction(veko::IDynamicLibrary& library, const char* name);

} // namespace trackwright
