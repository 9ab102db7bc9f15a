#include "veko/win32/CDynamicLibrary.h"

#include <dlfcn.h>
#include <string>
#include <unistd.h>

#include "veko/base/CGlobalObjFactory.h"

namespace veko {

namespace {
P<IDynamicLibraryLoader>& makeLoader(P<IDynamicLibraryLoader>& out) {
  out = P<IDynamicLibraryLoader>(new win32::CDynamicLibraryLoader(), adoptRef);
  return out;
}
} // namespace

P<IDynamicLibraryLoader>& getDynamicLibraryLoader() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IDynamicLibraryLoader>(&key, &makeLoader);
}

namespace win32 {

namespace {

// The folder of the module that holds this code, as the program folder of
// the Windows search order.
std::string runningModuleFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&runningModuleFolder), &info) || !info.dli_fname) return std::string();
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string resolveLibraryPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  std::string folder = runningModuleFolder();
  if (!folder.empty()) {
    std::string beside = folder + "/" + name;
    if (::access(beside.c_str(), F_OK) == 0) return beside;
  }
  return name;
}

} // namespace

CDynamicLibrary::CDynamicLibrary(const String& path) {
  std::string utf8 = path.toStdString();
  if (!utf8.empty()) module = dlopen(utf8.c_str(), RTLD_NOW | RTLD_LOCAL);
}

CDynamicLibrary::~CDynamicLibrary() {
  if (module) dlclose(module);
}

void* CDynamicLibrary::getSymbol(const String& name) {
  if (!module) return nullptr;
  std::string utf8 = name.toStdString();
  return dlsym(module, utf8.c_str());
}

P<IDynamicLibrary> CDynamicLibraryLoader::loadLibrary(const String& name) {
  P<CDynamicLibrary> library = makeP<CDynamicLibrary>(String::fromUTF8(resolveLibraryPath(name.toStdString())));
  if (!library->isLoaded()) return nullptr;
  return library;
}

} // namespace win32
} // namespace veko
