#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/stores/IValueStore.h"

namespace veko {

class CVariantMap;
class IURI;

// A value store kept as one JSON object: values are members, child stores
// nested objects, and a child shares its part of the tree with its root.
// Reads need the read flag and writes the write flag of the store's access
// (CFileAccessDeniedError "No read access" / "No write access"); getString
// alone reads without it. Nothing reaches the file before save, which
// replaces it atomically with the UTF-8 text of the object (keys sorted,
// compact unless setPretty). A file that is empty or holds no JSON object
// opens as an empty store, moved aside to its name + ".bad" first; a
// reload or load that fails keeps the old content.
class CJsonValueStore : public CObject, public virtual IValueStore {
public:
  CJsonValueStore(IURI& uri, int32_t access);
  ~CJsonValueStore() override;

  // A child store over a nested map of its root's tree.
  static P<CJsonValueStore> createChild(const P<CVariantMap>& map, int32_t access);

  // For tests of the indented form; the program's stores are written compact.
  void setPretty(bool pretty);

  void load(const P<IInStream>& in) override;
  void store(const P<IOutStream>& out) override;
  int32_t getAccess() override;

  void setString(const String& name, const String& value) override;
  void setInt(const String& name, int32_t value) override;
  void setInt64(const String& name, int64_t value) override;
  void setBool(const String& name, bool value) override;
  void setDouble(const String& name, double value) override;
  void storeBinary(const String& name, const P<IMemoryBlock>& block) override;
  void storeBinary(const String& name, const void* bytes, int32_t size) override;

  String getString(const String& name, const String& defaultValue = String(), bool* found = nullptr) override;
  int32_t getInt(const String& name, int32_t defaultValue = 0, bool* found = nullptr) override;
  int64_t getInt64(const String& name, int64_t defaultValue = 0, bool* found = nullptr) override;
  bool getBool(const String& name, bool defaultValue = false, bool* found = nullptr) override;
  double getDouble(const String& name, double defaultValue = 0.0, bool* found = nullptr) override;
  P<IMemoryBlock> loadBinary(const String& name, const P<IMemoryBlock>& defaultValue = nullptr,
                             bool* found = nullptr) override;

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

private:
  CJsonValueStore(const P<CVariantMap>& map, int32_t access);
  void checkRead();
  void checkWrite();
  void readFile(bool atCreation);
  // The member's integer, if it holds one that fits 64 signed bits.
  bool integerOf(const String& name, int64_t& value);

  P<CVariantMap> map;
  P<IURI> uri;
  int32_t access;
  bool pretty = false;
};

} // namespace veko
