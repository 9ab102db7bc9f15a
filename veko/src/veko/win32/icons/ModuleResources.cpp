/*
 * Stores named resources per module and hands out modules as numeric tokens. Each call resolves
 * its token through moduleOf, which gives null for an unknown one, and then works on the module
 * under that module's own lock. Names are lowered both on adding and on finding, which is what
 * makes them match without regard to case.
 */
#include "veko/win32/icons/ModuleResources.h"

#include <map>
#include <mutex>

#include "veko/base/CObject.h"
#include "veko/base/Cast.h"
#include "veko/text/String.h"
#include "veko/win32/TokenTable.h"

namespace veko::win32 {

namespace {

class CResourceModule : public CObject {
public:
  void add(const String& name, IBase* resource) {
    std::lock_guard<std::mutex> guard(lock);
    // Adding a name again replaces the earlier resource.
    resources[name.toLowerCase()] = P<IBase>(resource);
  }
  P<IBase> find(const String& name) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = resources.find(name.toLowerCase());
    return it == resources.end() ? P<IBase>() : it->second;
  }

private:
  std::mutex lock;
  std::map<String, P<IBase>> resources;
};

// Lives until the process ends, like the module handles it stands for.
CTokenTable& modules() {
  static auto* table = new CTokenTable();
  return *table;
}

P<CResourceModule> moduleOf(ModuleHandle module) {
  P<IBase> object = modules().find(module);
  return P<CResourceModule>(castTo<CResourceModule>(object.get()));
}

} // namespace

ModuleHandle getProgramModule() {
  // Created once on first use, even when several threads ask together.
  static const ModuleHandle program = createResourceModule();
  return program;
}

ModuleHandle createResourceModule() {
  P<CResourceModule> module = makeP<CResourceModule>();
  return modules().add(module.get());
}

bool removeResourceModule(ModuleHandle module) {
  // The program's module stays for the life of the process, because getProgramModule keeps
  // returning the same token.
  if (module == getProgramModule()) return false;
  return modules().remove(module);
}

bool addModuleResource(ModuleHandle module, const String& name, IBase* resource) {
  P<CResourceModule> target = moduleOf(module);
  if (!target || name.isNull()) return false;
  target->add(name, resource);
  return true;
}

P<IBase> findModuleResource(ModuleHandle module, const String& name) {
  P<CResourceModule> target = moduleOf(module);
  if (!target || name.isNull()) return nullptr;
  return target->find(name);
}

} // namespace veko::win32
