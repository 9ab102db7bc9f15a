#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

// A library loaded at run time; unloaded when the last reference goes.
class IDynamicLibrary : public virtual IBase {
public:
  // The address of the export, null when the library has none.
  virtual void* getSymbol(const String& name) = 0;
  virtual bool isLoaded() = 0;
};

class IDynamicLibraryLoader : public virtual IBase {
public:
  // Null when the library cannot be loaded. A name with a "/" loads that
  // file; a bare name is looked for beside the running program first, then
  // in the system's standard places.
  virtual P<IDynamicLibrary> loadLibrary(const String& name) = 0;
};

P<IDynamicLibraryLoader>& getDynamicLibraryLoader();

} // namespace veko
