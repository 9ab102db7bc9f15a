#pragma once

#include <dlfcn.h>

namespace veko::win32 {

// Points `function` at a symbol of a library loaded at run time; false when
// the library (null) or the symbol is missing.
template <class F>
bool bindLibrarySymbol(void* library, const char* name, F& function) {
  function = library ? reinterpret_cast<F>(::dlsym(library, name)) : nullptr;
  return function != nullptr;
}

} // namespace veko::win32
