#pragma once

#include <string>

#include "veko/base/CObject.h"
#include "veko/win32/IDynamicLibrary.h"

namespace veko::win32 {

class IWin32DynamicLibrary : public virtual IDynamicLibrary {
public:
  // The dlopen handle, standing for the module handle.
  virtual void* getModuleHandle() = 0;
  // The system's text of why loading failed; empty when it is loaded.
  virtual String getLoadError() = 0;
};

class CDynamicLibrary : public CObject, public virtual IWin32DynamicLibrary {
public:
  // Loads the library of that name (a bare name from the program folder);
  // isLoaded tells whether it worked.
  explicit CDynamicLibrary(const String& name);
  // Takes over a handle of dlopen; the release closes it.
  explicit CDynamicLibrary(void* handle) : module(handle) {}
  ~CDynamicLibrary() override;

  void* getSymbol(const String& name) override;
  bool isLoaded() override { return module != nullptr; }
  void* getModuleHandle() override { return module; }
  String getLoadError() override { return loadError; }

  // The path that dlopen gets for a library name: a name with a "/" as it
  // is, a bare name in the program folder; empty for an empty name.
  static std::string resolveLibraryPath(const std::string& utf8Name);

private:
  void* module = nullptr;
  String loadError;
};

class CDynamicLibraryLoader : public CObject, public virtual IDynamicLibraryLoader {
public:
  P<IDynamicLibrary> loadLibrary(const String& name) override;
  P<IDynamicLibrary> tryLoadLibrary(const String& name, String& failureText) override;
};

} // namespace veko::win32
