/*
 * Names a key by its base key and the key names below it, and finds that key in a hive tree on
 * demand. splitPath turns a back-slash path into the names that locate later follows from the
 * root, one findChild per name, while getHive picks the hive by the base key's name.
 */
#include "veko/win32/registry/CRegistryKey.h"

#include <utility>

#include "veko/errors/CException.h"

namespace veko::win32 {

namespace {

struct BaseKeyName {
  uint32_t key;
  const char* name;
};

const BaseKeyName baseKeyNames[] = {
    {HKeyCurrentUser, "HKEY_CURRENT_USER"},
    {HKeyLocalMachine, "HKEY_LOCAL_MACHINE"},
    {HKeyClassesRoot, "HKEY_CLASSES_ROOT"},
    {HKeyUsers, "HKEY_USERS"},
};

} // namespace

String getRegistryBaseKeyName(uint32_t baseKey) {
  for (const BaseKeyName& entry : baseKeyNames)
    if (entry.key == baseKey) return String::fromLiteral(entry.name);
  throw CInvalidArgError(String::fromLiteral("baseKey"), String::fromLiteral("getRegistryBaseKeyName"));
}

CRegistryKey::CRegistryKey(uint32_t base, std::vector<String> names, uint32_t rights)
    : baseKey(base), path(std::move(names)), access(rights) {
  // Called for its check alone: an unknown base key throws here, so getHive can count on a known
  // one later.
  getRegistryBaseKeyName(baseKey);
}

P<CRegistryKey> CRegistryKey::openPredefined(uint32_t baseKey) {
  return makeP<CRegistryKey>(baseKey, std::vector<String>(), KeyAllAccess);
}

RegistryHive CRegistryKey::getHive() const { return RegistryHive(getRegistryBaseKeyName(baseKey)); }

RegistryKeyNode* CRegistryKey::locate(RegistryKeyNode& root) const {
  RegistryKeyNode* node = &root;
  for (const String& name : path) {
    node = node->findChild(name);
    if (!node) return nullptr;
  }
  return node;
}

std::vector<String> CRegistryKey::splitPath(const String& subkeyPath) {
  std::vector<String> names;
  if (subkeyPath.isNull()) return names;
  int32_t start = 0;
  int32_t length = subkeyPath.getLength();
  // With <= a path that ends in a back-slash, or an empty path, takes one more round, whose empty
  // name is dropped.
  while (start <= length) {
    int32_t end = start;
    while (end < length && subkeyPath.charAt(end) != '\\') ++end;
    if (end > start) names.push_back(subkeyPath.substring(start, end));
    start = end + 1;
  }
  return names;
}

} // namespace veko::win32
