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

// A name with a "/" loads that file as given. A bare name loads the file of
// that name in the program folder, by its absolute path: never through the
// system's search order, so a library of the same name elsewhere on the
// system is never picked up instead.
class IDynamicLibraryLoader : public virtual IBase {
public:
  // Null when the library cannot be loaded.
  virtual P<IDynamicLibrary> loadLibrary(const String& name) = 0;
  // The same; when it gives null, failureText holds the system's text of
  // why the library did not load.
  virtual P<IDynamicLibrary> tryLoadLibrary(const String& name, String& failureText) = 0;
};

P<IDynamicLibraryLoader> getDynamicLibraryLoader();

} // namespace veko
