#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/win32/registry/RegistryHive.h"

namespace veko::win32 {

// The predefined keys, with the handle values Windows gives them.
inline constexpr uint32_t HKeyClassesRoot = 0x80000000;
inline constexpr uint32_t HKeyCurrentUser = 0x80000001;
inline constexpr uint32_t HKeyLocalMachine = 0x80000002;
inline constexpr uint32_t HKeyUsers = 0x80000003;

// Access rights of a key, as Windows numbers them.
inline constexpr uint32_t KeyQueryValue = 0x1;
inline constexpr uint32_t KeySetValue = 0x2;
inline constexpr uint32_t KeyCreateSubKey = 0x4;
inline constexpr uint32_t KeyEnumerateSubKeys = 0x8;
inline constexpr uint32_t KeyWow64_64Key = 0x100;
inline constexpr uint32_t KeyRead = 0x20019;
inline constexpr uint32_t KeyWrite = 0x20006;
inline constexpr uint32_t KeyAllAccess = 0xF003F;

// Stands for an open registry key handle of the file-backed registry: the
// base key, the key names below it and the access the handle was opened
// with. Like a handle it names a key rather than holding its content, so
// every operation sees the latest state of the hive file; a handle whose
// key was deleted answers ERROR_KEY_DELETED.
class CRegistryKey : public CObject {
public:
  CRegistryKey(uint32_t baseKey, std::vector<String> path, uint32_t access);

  // A predefined key with every right.
  static P<CRegistryKey> openPredefined(uint32_t baseKey);

  uint32_t getBaseKey() const { return baseKey; }
  const std::vector<String>& getPath() const { return path; }
  uint32_t getAccess() const { return access; }
  bool allows(uint32_t rights) const { return (access & rights) == rights; }
  RegistryHive getHive() const;

  // The key's node in a tree of its hive; null when the key is gone.
  RegistryKeyNode* locate(RegistryKeyNode& root) const;

  // The key names of a subkey path: split at back-slashes, empty names
  // (from doubled or trailing back-slashes) dropped.
  static std::vector<String> splitPath(const String& subkeyPath);

private:
  uint32_t baseKey;
  std::vector<String> path;
  uint32_t access;
};

// The name of a predefined key ("HKEY_CURRENT_USER"); throws for others.
String getRegistryBaseKeyName(uint32_t baseKey);

} // namespace veko::win32
