/*
 * Turns a "registry" URI into a value store on the named key. Another scheme gives null, not an
 * error.
 */
#include "veko/win32/registry/CRegistryValueStoreFactory.h"

#include "veko/uri/IURI.h"
#include "veko/win32/registry/CRegistryValueStore.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::win32 {

P<IValueStore> CRegistryValueStoreFactory::createValueStore(IURI& uri, int32_t access) {
  if (!uri.hasScheme() || !uri.isScheme(String::fromLiteral("registry"))) return nullptr;
  String path = uri.getPath();
  if (path.isNull()) path = String::fromLiteral(u"");
  String baseName = path;
  String subkey = String::fromLiteral(u"");
  CharPosition slash = path.find(String::fromLiteral(u"/"));
  if (!slash.isNone()) {
    // For HKEY_CURRENT_USER/A/B the slash is at 17: the first 17 characters name the base key and
    // the rest becomes A\B, the separator splitPath expects. Without a slash the subkey stays
    // empty.
    baseName = path.substring(0, slash.index);
    subkey = path.substring(slash.index + 1, path.getLength()).replace(u"/", u"\\");
  }
  return makeP<CRegistryValueStore>(getRegistryBaseKey(baseName), subkey, access, false);
}

P<CRegistryValueStoreFactory>& createCRegistryValueStoreFactory(P<CRegistryValueStoreFactory>& out) {
  return createObject(out);
}

} // namespace veko::win32
