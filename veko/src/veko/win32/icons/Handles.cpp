/*
 * Keeps a process-wide table from handle numbers to objects, plus a registry of shared icon
 * handles by key. Icons and menus use the same table, so findIconImage has to check the type of
 * what it finds. A shared handle sits in both structures, and destroyHandle consults the registry
 * first to refuse it.
 */
#include "veko/win32/icons/Handles.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "veko/base/Cast.h"
#include "veko/gui/image/IRGBAImage.h"
#include "veko/win32/TokenTable.h"

namespace veko::win32 {

namespace {

// Lives until the process ends: icons released late at shut-down still
// find it.
CTokenTable& handles() {
  static auto* table = new CTokenTable();
  return *table;
}

struct SharedHandles {
  std::mutex lock;
  std::unordered_map<std::string, IconHandle> byKey;
  std::unordered_set<IconHandle> all;
};

SharedHandles& shared() {
  static auto* table = new SharedHandles();
  return *table;
}

} // namespace

Handle createHandle(IBase* object) { return handles().add(object); }

IconHandle createIconHandle(gui::IRGBAImage* image) { return image ? handles().add(image) : 0; }

P<IBase> findHandle(Handle handle) { return handle ? handles().find(handle) : P<IBase>(); }

P<gui::IRGBAImage> findIconImage(IconHandle handle) {
  P<IBase> object = findHandle(handle);
  return P<gui::IRGBAImage>(castTo<gui::IRGBAImage>(object.get()));
}

bool destroyHandle(Handle handle) {
  if (!handle || isSharedHandle(handle)) return false;
  return handles().remove(handle);
}

IconHandle getSharedIconHandle(const std::string& key, const std::function<P<gui::IRGBAImage>()>& load) {
  SharedHandles& table = shared();
  {
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.byKey.find(key);
    if (it != table.byKey.end()) return it->second;
  }
  // Loaded outside the lock; two threads loading the same key at once
  // keep the first handle registered.
  P<gui::IRGBAImage> image = load();
  // A failed load is not recorded, so the next call with this key tries again.
  if (!image) return 0;
  IconHandle handle = handles().add(image.get());
  std::lock_guard<std::mutex> guard(table.lock);
  auto [it, added] = table.byKey.emplace(key, handle);
  if (!added) {
    // Removed directly, since destroyHandle would lock table.lock again through isSharedHandle
    // while this thread holds it.
    handles().remove(handle);
    return it->second;
  }
  // Entered under the same lock as the key, so no caller can receive the handle before
  // destroyHandle refuses it.
  table.all.insert(handle);
  return handle;
}

bool isSharedHandle(Handle handle) {
  SharedHandles& table = shared();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.all.count(handle) != 0;
}

} // namespace veko::win32
