#pragma once

#include "veko/base/CObject.h"
#include "veko/win32/IDynamicLibrary.h"

namespace veko::win32 {

class IWin32DynamicLibrary : public virtual IDynamicLibrary {
public:
  // The dlopen handle, standing for the module handle.
  virtual void* getModuleHandle() = 0;
};

class CDynamicLibrary : public CObject, public virtual IWin32DynamicLibrary {
public:
  // Loads the file at that path; isLoaded tells whether it worked.
  explicit CDynamicLibrary(const String& path);
  // Takes over a handle of dlopen; the release closes it.
  explicit CDynamicLibrary(void* handle) : module(handle) {}
  ~CDynamicLibrary() override;

  void* getSymbol(const String& name) override;
  bool isLoaded() override { return module != nullptr; }
  void* getModuleHandle() override { return module; }

private:
  void* module = nullptr;
};

class CDynamicLibraryLoader : public CObject, public virtual IDynamicLibraryLoader {
public:
  P<IDynamicLibrary> loadLibrary(const String& name) override;
};

} // namespace veko::win32
