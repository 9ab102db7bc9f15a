#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/stores/IValueStore.h"
#include "veko/text/String.h"
#include "veko/win32/registry/CRegistryKey.h"

namespace veko::win32 {

// One registry key as a value store: the key's values are the store's
// values (typed as the registry types them), its subkeys the child stores.
// Every change goes to the registry at once and nothing is cached, so
// stores on one key, in one process or several, see each other's changes;
// save and reload have nothing to do. The key is null when it did not
// exist and was not to be created: such a store answers defaults and
// empty lists, and refuses changes.
class CRegistryValueStore : public CObject, public virtual IValueStore {
public:
  // Opens subkeyPath (key names joined by back-slashes) below parent; with
  // ValueStoreWrite in the flags, missing keys are created, parents first.
  // view64 asks for the 64-bit registry view (no creator in the system does).
  CRegistryValueStore(const P<CRegistryKey>& parent, const String& subkeyPath, int32_t access, bool view64);
  ~CRegistryValueStore() override;

  void load(const P<IInStream>& in) override;
  void store(const P<IOutStream>& out) override;
  int32_t getAccess() override;
  void setString(const String& name, const String& value) override;
  void setInt(const String& name, int32_t value) override;
  void setInt64(const String& name, int64_t value) override;
  void setBool(const String& name, bool value) override;
  // The 8 bytes of the double as a REG_BINARY.
  void setDouble(const String& name, double value) override;
  void storeBinary(const String& name, const P<IMemoryBlock>& block) override;
  void storeBinary(const String& name, const void* bytes, int32_t size) override;
  String getString(const String& name, const String& defaultValue, bool* found) override;
  int32_t getInt(const String& name, int32_t defaultValue, bool* found) override;
  int64_t getInt64(const String& name, int64_t defaultValue, bool* found) override;
  bool getBool(const String& name, bool defaultValue, bool* found) override;
  double getDouble(const String& name, double defaultValue, bool* found) override;
  P<IMemoryBlock> loadBinary(const String& name, const P<IMemoryBlock>& defaultValue, bool* found) override;
  P<IValueStore> getChild(const String& name, int32_t flags) override;
  bool hasValue(const String& name) override;
  bool hasChild(const String& name) override;
  P<IEnum> getValueNames() override;
  P<IEnum> getChildNames() override;
  void removeValue(const String& name) override;
  void removeChild(const String& name) override;
  void save() override;
  void reload() override;
  void assignTo(const P<IValueStore>& target) override;

  // Writes one value of any registry type.
  virtual void writeValue(const String& name, uint32_t type, const void* data, uint32_t size);
  // Opens or creates a key below parent.
  virtual P<CRegistryKey> createKey(const P<CRegistryKey>& parent, const String& subkeyPath, uint32_t mask);

  // The open key; null when the store has none.
  const P<CRegistryKey>& getKey() const { return key; }

private:
  // A value of exactly `size` bytes and the given type; false when there is
  // none (missing, another type, smaller). A larger value is an error
  // (ERROR_MORE_DATA), as the registry reports it to a fixed buffer.
  bool readValue(const String& name, uint32_t type, void* buffer, uint32_t size);
  // A value of the given type and any size; false when there is none.
  bool readValueBlock(const String& name, uint32_t type, std::vector<uint8_t>& data);
  // A registry result code (0, 2, 5, 1018) and, for 0, the value.
  uint32_t queryValue(const String& name, uint32_t& type, std::vector<uint8_t>* data);
  P<IEnum> enumerateNames(bool values);

  P<CRegistryKey> key;
  int32_t access;
};

// The predefined key for a base-key name, compared with case; any other name
// throws CError "Unknown registry base key: %KEY%".
P<CRegistryKey> getRegistryBaseKey(const String& name);

} // namespace veko::win32
