/*
 * Reads and writes the values and subkeys of one registry key, going to the hive on each call. The
 * constructor turns parent and subkey path into a key through openKey or createKey. The typed
 * getters pass through readValue or readValueBlock to queryValue, which looks the value up in the
 * tree from RegistryHive::read; the setters end in writeValue, which edits the tree inside
 * RegistryHive::change. A missing value gives the caller's default, while denied access or a
 * deleted key is thrown as a system error with its Windows code.
 */
#include "veko/win32/registry/CRegistryValueStore.h"

#include <cstring>
#include <string>

#include "veko/containers/CArray.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/text/Localize.h"
#include "veko/win32/SystemError.h"

namespace veko::win32 {

namespace {

// Registry result codes met here.
constexpr uint32_t ErrorInvalidParameter = 87;
constexpr uint32_t ErrorMoreData = 234;
constexpr uint32_t ErrorKeyDeleted = 1018;

// Never returns, which the callers rely on: they use a node right after the null check that leads
// here.
[[noreturn]] void failWithCode(uint32_t code) { throwSystemError(code, String(), nullptr); }

// A null name and an empty one both mean the key's unnamed value.
String valueName(const String& name) { return name.isNull() ? String::fromLiteral(u"") : name; }

// The text of a REG_SZ value: the last unit is taken as the terminator,
// whatever it holds.
String storedText(const std::vector<uint8_t>& data) {
  if (data.size() < 2) return String::fromLiteral(u"");
  // Counts whole units, so an odd last byte is dropped: 7 bytes are 3 units, of which 2 (4 bytes)
  // are text.
  return String::fromUTF16(data.data(), static_cast<int32_t>((data.size() / 2 - 1) * 2));
}

std::vector<String> joined(const std::vector<String>& head, const std::vector<String>& tail) {
  std::vector<String> all = head;
  all.insert(all.end(), tail.begin(), tail.end());
  return all;
}

// RegOpenKeyExW: the key, or null for a missing key (error 2).
P<CRegistryKey> openKey(const P<CRegistryKey>& parent, const String& subkeyPath, uint32_t mask) {
  std::vector<String> path = joined(parent->getPath(), CRegistryKey::splitPath(subkeyPath));
  auto key = makeP<CRegistryKey>(parent->getBaseKey(), path, mask);
  std::shared_ptr<RegistryKeyNode> root = parent->getHive().read();
  // Parent and child are looked up in the same tree. A deleted parent must be told apart first, or
  // it would pass for a merely missing subkey and give null instead of error 1018.
  if (!parent->locate(*root)) failWithCode(ErrorKeyDeleted);
  if (!key->locate(*root)) return nullptr;
  return key;
}

} // namespace

P<CRegistryKey> getRegistryBaseKey(const String& name) {
  const uint32_t keys[] = {HKeyCurrentUser, HKeyLocalMachine, HKeyClassesRoot, HKeyUsers};
  // The name must match in case and in full; a null name ends in the error below with an empty
  // text in place of %KEY%.
  for (uint32_t key : keys)
    if (getRegistryBaseKeyName(key).equals(name)) return CRegistryKey::openPredefined(key);
  throw CError(localize("veko.win32.CRegistryValueStore.unknownBaseKey", "Unknown registry base key: %KEY%")
                   .replace(String::fromLiteral(u"%KEY%"), name.isNull() ? String::fromLiteral(u"") : name));
}

CRegistryValueStore::CRegistryValueStore(const P<CRegistryKey>& parent, const String& subkeyPath, int32_t flags,
                                         bool view64)
    : access(flags) {
  if (!parent) throw CInvalidArgError(String::fromLiteral("parent"), String::fromLiteral("CRegistryValueStore"));
  // Without ValueStoreRead the mask lacks KeyQueryValue, so a store opened for writing alone gets
  // 0x20006 and its getters fail with access denied. Reading and writing together give 0x2001F.
  uint32_t mask = (flags & ValueStoreRead) ? KeyRead : 0;
  if (view64) mask |= KeyWow64_64Key;
  // During construction this reaches the createKey of this class even when a derived class
  // overrides it. With ValueStoreWrite the key is set or an error is thrown; without it the key
  // may stay null.
  if (flags & ValueStoreWrite) key = createKey(parent, subkeyPath, mask | KeyWrite);
  else key = openKey(parent, subkeyPath, mask);
}

CRegistryValueStore::~CRegistryValueStore() = default;

P<CRegistryKey> CRegistryValueStore::createKey(const P<CRegistryKey>& parent, const String& subkeyPath,
                                               uint32_t mask) {
  // RegCreateKeyExW makes every missing level in one step, so the retry
  // with the parent path first is never needed here.
  std::vector<String> names = CRegistryKey::splitPath(subkeyPath);
  std::vector<String> path = joined(parent->getPath(), names);
  // Counts the parent's names too, and comes before the edit so that a path that is too deep
  // creates nothing.
  if (path.size() > RegistryHive::MaxKeyDepth) failWithCode(ErrorInvalidParameter);
  // The edit returns whether it made a key, so opening a path that already exists does not rewrite
  // the hive file. An error thrown inside leaves the file as it was, even when upper levels were
  // already added to the tree.
  parent->getHive().change([&](RegistryKeyNode& root) {
    RegistryKeyNode* node = parent->locate(root);
    if (!node) failWithCode(ErrorKeyDeleted);
    bool created = false;
    for (const String& name : names) {
      RegistryKeyNode* child = node->findChild(name);
      if (!child) {
        // The parent's right is needed for the first missing level alone; deeper levels lie below
        // a key made by this same call. Existing levels need no right.
        if (!created && !parent->allows(KeyCreateSubKey)) failWithCode(ErrorAccessDenied);
        child = &node->obtainChild(name);
        created = true;
      }
      node = child;
    }
    return created;
  });
  return makeP<CRegistryKey>(parent->getBaseKey(), path, mask);
}

void CRegistryValueStore::load(const P<IInStream>&) {
  throw CMethodNotImplementedError(String::fromLiteral("CRegistryValueStore::load"), this);
}

void CRegistryValueStore::store(const P<IOutStream>&) {
  throw CMethodNotImplementedError(String::fromLiteral("CRegistryValueStore::store"), this);
}

int32_t CRegistryValueStore::getAccess() { return access; }

// The way of all setters into the hive. A store without a key is refused as access denied, and
// null data is accepted with size 0 alone, which stores an empty value. The key is located again
// on each write, since it may have been deleted after the store was opened.
void CRegistryValueStore::writeValue(const String& name, uint32_t type, const void* data, uint32_t size) {
  if (!key || !key->allows(KeySetValue)) failWithCode(ErrorAccessDenied);
  if (size > 0 && !data) failWithCode(ErrorInvalidParameter);
  key->getHive().change([&](RegistryKeyNode& root) {
    RegistryKeyNode* node = key->locate(root);
    if (!node) failWithCode(ErrorKeyDeleted);
    node->setValue(valueName(name), type, data, size);
    return true;
  });
}

void CRegistryValueStore::setString(const String& name, const String& value) {
  // UTF-16LE with its terminating zero: 2 bytes per unit plus 2.
  String wide = (value.isNull() ? String::fromLiteral(u"") : value).toUTF16();
  // "Hi" becomes 48 00 69 00 00 00, so the size counts the terminator; a null string is stored as
  // the two zero bytes and reads back as a present, empty text.
  std::vector<uint8_t> bytes(wide->getData(), wide->getData() + wide->getByteLength());
  bytes.push_back(0);
  bytes.push_back(0);
  writeValue(name, RegSz, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The 4 bytes are taken as they lie in memory. The hive file decodes them as little-endian, so
// this relies on a little-endian machine; the same holds for setInt64.
void CRegistryValueStore::setInt(const String& name, int32_t value) { writeValue(name, RegDword, &value, 4); }

void CRegistryValueStore::setInt64(const String& name, int64_t value) { writeValue(name, RegQword, &value, 8); }

// Shares REG_DWORD with setInt, so getInt reads a stored bool as 1 or 0.
void CRegistryValueStore::setBool(const String& name, bool value) { setInt(name, value ? 1 : 0); }

void CRegistryValueStore::setDouble(const String& name, double value) { writeValue(name, RegBinary, &value, 8); }

void CRegistryValueStore::storeBinary(const String& name, const P<IMemoryBlock>& block) {
  // A null block stores an empty value; it does not remove the value.
  if (!block) {
    writeValue(name, RegBinary, nullptr, 0);
    return;
  }
  writeValue(name, RegBinary, block->getData(), static_cast<uint32_t>(block->getSize()));
}

void CRegistryValueStore::storeBinary(const String& name, const void* bytes, int32_t size) {
  // Checked before the cast, which would turn -1 into a size of 4294967295.
  if (size < 0) throw CInvalidArgError(String::fromLiteral("size"), String::fromLiteral("storeBinary"), this);
  writeValue(name, RegBinary, bytes, static_cast<uint32_t>(size));
}

// Reports failures as result codes rather than throwing them, so that each caller decides which of
// them mean "absent". The key must not be null. On a code other than 0, type and data are left
// untouched.
uint32_t CRegistryValueStore::queryValue(const String& name, uint32_t& type, std::vector<uint8_t>* data) {
  if (!key->allows(KeyQueryValue)) return ErrorAccessDenied;
  std::shared_ptr<RegistryKeyNode> root = key->getHive().read();
  RegistryKeyNode* node = key->locate(*root);
  if (!node) return ErrorKeyDeleted;
  const RegistryValue* value = node->findValue(valueName(name));
  if (!value) return ErrorFileNotFound;
  type = value->type;
  // Copied out because the tree is shared with other readers through the hive cache.
  if (data) *data = value->data;
  return 0;
}

bool CRegistryValueStore::readValue(const String& name, uint32_t type, void* buffer, uint32_t size) {
  if (!key) return false;
  uint32_t actualType = RegNone;
  std::vector<uint8_t> data;
  uint32_t result = queryValue(name, actualType, &data);
  // Size is judged before type, so getInt throws on a 6-byte REG_SZ, yet returns its default for a
  // 2-byte one, which fails the type test below.
  if (result == 0 && data.size() > size) result = ErrorMoreData;
  if (result == ErrorFileNotFound) return false;
  if (result != 0) failWithCode(result);
  if (actualType != type || data.size() != size) return false;
  std::memcpy(buffer, data.data(), size);
  return true;
}

// Unlike readValue this has no size limit, so ErrorMoreData cannot arise. data is filled even when
// the type differs and the result is false, so callers must look at the result first.
bool CRegistryValueStore::readValueBlock(const String& name, uint32_t type, std::vector<uint8_t>& data) {
  if (!key) return false;
  uint32_t actualType = RegNone;
  uint32_t result = queryValue(name, actualType, &data);
  if (result == ErrorFileNotFound) return false;
  if (result != 0) failWithCode(result);
  return actualType == type;
}

String CRegistryValueStore::getString(const String& name, const String& defaultValue, bool* found) {
  std::vector<uint8_t> data;
  // A REG_SZ too short to hold even its terminator counts as missing. REG_EXPAND_SZ is another
  // type and gives the default as well.
  bool present = readValueBlock(name, RegSz, data) && data.size() >= 2;
  if (found) *found = present;
  return present ? storedText(data) : defaultValue;
}

int32_t CRegistryValueStore::getInt(const String& name, int32_t defaultValue, bool* found) {
  int32_t value = 0;
  bool present = readValue(name, RegDword, &value, 4);
  if (found) *found = present;
  return present ? value : defaultValue;
}

int64_t CRegistryValueStore::getInt64(const String& name, int64_t defaultValue, bool* found) {
  int64_t value = 0;
  bool present = readValue(name, RegQword, &value, 8);
  if (found) *found = present;
  return present ? value : defaultValue;
}

bool CRegistryValueStore::getBool(const String& name, bool defaultValue, bool* found) {
  int32_t value = 0;
  bool present = readValue(name, RegDword, &value, 4);
  if (found) *found = present;
  // Any number but 0 is true, not just the 1 that setBool writes.
  return present ? value != 0 : defaultValue;
}

double CRegistryValueStore::getDouble(const String& name, double defaultValue, bool* found) {
  double value = 0;
  bool present = readValue(name, RegBinary, &value, 8);
  if (found) *found = present;
  return present ? value : defaultValue;
}

P<IMemoryBlock> CRegistryValueStore::loadBinary(const String& name, const P<IMemoryBlock>& defaultValue,
                                                bool* found) {
  std::vector<uint8_t> data;
  // An empty REG_BINARY counts as present and gives a block of size 0, not the default.
  bool present = readValueBlock(name, RegBinary, data);
  if (found) *found = present;
  if (!present) return defaultValue;
  return makeP<CMemoryBlock>(static_cast<int32_t>(data.size()), data.data());
}

// Without ValueStoreWrite in the flags a missing child gives null; with it the child is created,
// for which this key needs KeyCreateSubKey. If this key itself was deleted, the constructor
// throws.
P<IValueStore> CRegistryValueStore::getChild(const String& name, int32_t flags) {
  if (!key) return nullptr;
  auto child = makeP<CRegistryValueStore>(key, name, flags, false);
  if (!child->key) return nullptr;
  return child;
}

// Any result code but 0 counts as absent, so a key that may not be queried or was deleted answers
// false where the getters would throw.
bool CRegistryValueStore::hasValue(const String& name) {
  if (!key) return false;
  uint32_t type = RegNone;
  return queryValue(name, type, nullptr) == 0;
}

bool CRegistryValueStore::hasChild(const String& name) {
  if (!key) return false;
  try {
    // An empty name splits into no names and so means this key itself, which gives true while the
    // key exists.
    return static_cast<bool>(openKey(key, name, KeyQueryValue));
  } catch (const CError&) {
    // A key that cannot be opened counts as absent.
    return false;
  }
}

// Collects the names into an array of their own before returning, so values or subkeys may be
// changed while the caller walks the list. A store without a key gives an empty list, but a key
// without KeyQueryValue throws.
P<IEnum> CRegistryValueStore::enumerateNames(bool values) {
  P<CArray> names = makeP<CArray>(10);
  if (!key) return names->getEnum();
  // RegQueryInfoKeyW needs the right to query values.
  if (!key->allows(KeyQueryValue)) failWithCode(ErrorAccessDenied);
  std::shared_ptr<RegistryKeyNode> root = key->getHive().read();
  RegistryKeyNode* node = key->locate(*root);
  if (!node) failWithCode(ErrorKeyDeleted);
  if (values) {
    for (const RegistryValue& value : node->getValues()) names->add(value.name.get());
  } else {
    for (const auto& child : node->getChildren()) names->add(child->getName().get());
  }
  return names->getEnum();
}

P<IEnum> CRegistryValueStore::getValueNames() { return enumerateNames(true); }

P<IEnum> CRegistryValueStore::getChildNames() { return enumerateNames(false); }

void CRegistryValueStore::removeValue(const String& name) {
  // Nothing to remove without a key, hence "not found" here where writeValue reports access
  // denied.
  if (!key) failWithCode(ErrorFileNotFound);
  if (!key->allows(KeySetValue)) failWithCode(ErrorAccessDenied);
  key->getHive().change([&](RegistryKeyNode& root) {
    RegistryKeyNode* node = key->locate(root);
    if (!node) failWithCode(ErrorKeyDeleted);
    // Throwing inside the edit skips the save, so a failed removal does not rewrite the hive.
    if (!node->removeValue(valueName(name))) failWithCode(ErrorFileNotFound);
    return true;
  });
}

void CRegistryValueStore::removeChild(const String& name) {
  // As with RegDeleteKeyW, the rights of this key's handle do not matter.
  if (!key) failWithCode(ErrorFileNotFound);
  std::vector<String> names = CRegistryKey::splitPath(name);
  // A path without names would mean this key itself, which cannot be removed through its own
  // store.
  if (names.empty()) failWithCode(ErrorInvalidParameter);
  key->getHive().change([&](RegistryKeyNode& root) {
    RegistryKeyNode* node = key->locate(root);
    if (!node) failWithCode(ErrorKeyDeleted);
    // Walks to the parent of the last name: for A\B\C it passes A and B, then C is removed below,
    // together with everything under it.
    for (size_t i = 0; i + 1 < names.size(); ++i) {
      node = node->findChild(names[i]);
      if (!node) failWithCode(ErrorFileNotFound);
    }
    if (!node->removeChild(names.back())) failWithCode(ErrorFileNotFound);
    return true;
  });
}

void CRegistryValueStore::save() {}

void CRegistryValueStore::reload() {}

// Copies values first, then subkeys by recursion. What the target already holds under other names
// stays, so this merges rather than mirrors. A source without a key lists no names and copies
// nothing, which also keeps queryValue away from a null key.
void CRegistryValueStore::assignTo(const P<IValueStore>& target) {
  if (!target) throw CInvalidArgError(String::fromLiteral("target"), String::fromLiteral("assignTo"), this);
  P<IEnum> valueNames = getValueNames();
  while (valueNames->hasMore()) {
    String name = nextAsString(valueNames);
    uint32_t type = RegNone;
    std::vector<uint8_t> data;
    uint32_t result = queryValue(name, type, &data);
    // The names were listed earlier, so a value removed since then shows up here as code 2 and
    // ends the copy.
    if (result != 0) {
      std::string text = "CRegistryValueStore::assignTo failed with '" + std::to_string(result) + "'";
      throw CException(String::fromUTF8(text), String());
    }
    switch (type) {
      case RegSz:
      case RegExpandSz:
        // As stored: environment references are not expanded.
        target->setString(name, storedText(data));
        break;
      case RegBinary:
        // The value is read a second time, so the default block serves just when it vanished or
        // changed type in between.
        target->storeBinary(name, loadBinary(name, makeP<CMemoryBlock>(1024), nullptr));
        break;
      case RegDword:
        // A REG_DWORD shorter than 4 bytes is copied as -1; a longer one throws from readValue.
        target->setInt(name, getInt(name, -1, nullptr));
        break;
      case RegDwordBigEndian:
        // Copied as the integer it stands for.
        target->setInt(name, data.size() == 4 ? static_cast<int32_t>(uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 |
                                                                      uint32_t(data[2]) << 8 | data[3])
                                              : -1);
        break;
      case RegQword:
        target->setInt64(name, getInt64(name, -1, nullptr));
        break;
      // Other types, such as REG_MULTI_SZ, are not copied.
      default:
        break;
    }
  }
  P<IEnum> childNames = getChildNames();
  while (childNames->hasMore()) {
    String name = nextAsString(childNames);
    P<IValueStore> source = getChild(name, ValueStoreRead);
    P<IValueStore> copy = target->getChild(name, ValueStoreWrite);
    // The source is null when the subkey was deleted after the names were listed; such a subkey is
    // passed over.
    if (source && copy) source->assignTo(copy);
  }
}

} // namespace veko::win32
