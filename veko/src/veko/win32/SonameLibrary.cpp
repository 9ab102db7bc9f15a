#include "veko/win32/SonameLibrary.h"

#include <dlfcn.h>

#include <cstring>

#include "veko/base/CObject.h"

namespace veko::win32 {

namespace {

class CSonameLibrary : public veko::CObject, public virtual veko::IDynamicLibrary {
public:
  explicit CSonameLibrary(void* handle) : handle(handle) {}
  ~CSonameLibrary() override { ::dlclose(handle); }
  void* getSymbol(const veko::String& name) override { return ::dlsym(handle, name.toStdString().c_str()); }
  bool isLoaded() override { return true; }

private:
  void* handle;
};

} // namespace

veko::P<veko::IDynamicLibrary> loadLibraryBySoname(const char* soname) {
  // Only a soname (no folder part) is taken: a path would be a planted file.
  if (!soname || std::strchr(soname, '/')) return nullptr;
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  return veko::makeP<CSonameLibrary>(handle);
}

} // namespace veko::win32
