/*
 * Opens value stores by URI through one shared manager. The first use builds that manager with the
 * built-in factories, and openValueStore then passes its URI to them. A null from a factory means
 * "not mine" and lets the search go on; openValueStore turns a null from the whole search into an
 * exception.
 */
#include "veko/stores/CValueStoreManager.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/errors/CException.h"
#include "veko/stores/CXmlValueStoreFactory.h"
#include "veko/sync/IMutex.h"
#include "veko/uri/IURI.h"
#include "veko/win32/registry/CRegistryValueStoreFactory.h"

#include "veko/stores/CJsonValueStoreFactory.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

CValueStoreManager::CValueStoreManager() : lock(createMutex()) { factories.reserve(10); }

CValueStoreManager::~CValueStoreManager() = default;

P<IValueStore> CValueStoreManager::createValueStore(IURI& uri, int32_t access) {
  // Held until the return, so stores are made one at a time and a change to the list from another
  // thread waits while a factory works.
  CMutexLock guard(lock);
  // A copy of the list: a factory may change the registry while it works.
  std::vector<P<IValueStoreFactory>> snapshot = factories;
  for (const P<IValueStoreFactory>& factory : snapshot) {
    if (P<IValueStore> store = factory->createValueStore(uri, access)) return store;
  }
  return nullptr;
}

void CValueStoreManager::addValueStoreFactory(IValueStoreFactory* factory) {
  if (!factory) return;
  CMutexLock guard(lock);
  factories.emplace_back(factory);
}

// Drops the first entry with this pointer only, so a factory added twice must be removed twice. An
// unknown pointer changes nothing.
void CValueStoreManager::removeValueStoreFactory(IValueStoreFactory* factory) {
  CMutexLock guard(lock);
  for (auto it = factories.begin(); it != factories.end(); ++it) {
    if (it->get() == factory) {
      factories.erase(it);
      return;
    }
  }
}

P<CValueStoreManager>& createCValueStoreManager(P<CValueStoreManager>& out) { return createObject(out); }

// The registry, XML and JSON stores, in this order; no two accept the same
// URI.
P<IValueStoreManager>& win32::createValueStoreManagerSingleton(P<IValueStoreManager>& out) {
  // Cleared first, so that an exception below leaves the caller with null and not with an older
  // manager.
  out = nullptr;
  P<CValueStoreManager> manager;
  createCValueStoreManager(manager);
  P<win32::CRegistryValueStoreFactory> registry;
  manager->addValueStoreFactory(win32::createCRegistryValueStoreFactory(registry).get());
  P<CXmlValueStoreFactory> xml;
  manager->addValueStoreFactory(createCXmlValueStoreFactory(xml).get());
  P<CJsonValueStoreFactory> json;
  manager->addValueStoreFactory(createCJsonValueStoreFactory(json).get());
  out = manager;
  return out;
}

P<IValueStoreManager> getValueStoreManager() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IValueStoreManager>(&key, &win32::createValueStoreManagerSingleton);
}

P<IValueStore> openValueStore(IURI& uri, int32_t access) {
  P<IValueStoreManager> manager = getValueStoreManager();
  P<IValueStore> store = manager->createValueStore(uri, access);
  // Callers of createValueStore must test for null themselves; callers of this function need not.
  if (!store) throw CURITypeNotSupportedError(&uri);
  return store;
}

} // namespace veko
