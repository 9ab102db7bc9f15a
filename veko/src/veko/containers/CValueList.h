#pragma once

#include <vector>

#include "veko/base/CObject.h"
#include "veko/containers/IValueList.h"
#include "veko/containers/TSimpleHashTable.h"

namespace veko {

// The value list over a simple hash table keyed by the name, or by its
// lower case when the list is not case sensitive.
class CValueList : public CObject, public virtual IValueList {
public:
  struct Entry {
    String name;
    P<IBase> value;
  };

  explicit CValueList(bool caseSensitive = false);
  explicit CValueList(const IValueList& other);
  CValueList(const CValueList& other);
  CValueList& operator=(const CValueList& other);

  bool isCaseSensitive() const override;
  bool contains(const String& name) const override;
  P<IBase> get(const String& name) const override;
  bool getBool(const String& name, bool defaultValue) const override;
  int32_t getInt(const String& name, int32_t defaultValue) const override;
  int64_t getInt64(const String& name, int64_t defaultValue) const override;
  float getFloat(const String& name, float defaultValue) const override;
  double getDouble(const String& name, double defaultValue) const override;
  String getString(const String& name, const String& defaultValue = String()) const override;
  P<IURI> getURI(const String& name, const P<IURI>& defaultValue = nullptr) const override;
  P<IValueList> getValueList(const String& name, const P<IValueList>& defaultValue = nullptr) const override;
  P<IArray> getValueListArray(const String& name) const override;
  bool set(const String& name, const P<IBase>& object) override;
  bool setInt(const String& name, int32_t value) override;
  bool setInt64(const String& name, int64_t value) override;
  bool setBool(const String& name, bool value) override;
  bool setDouble(const String& name, double value) override;
  bool setFloat(const String& name, float value) override;
  bool setString(const String& name, const String& value) override;
  bool setObject(const String& name, const P<IBase>& object) override;
  bool setValueListArray(const String& name, const P<IArray>& array) override;
  bool remove(const String& name) override;
  void clear() override;
  P<IConstEnum> getNames() const override;
  P<IValueList> clone() const override;
  IValueList& copyFrom(const IValueList& other) override;

  // getNames for a list that embeds this one: the enumerator keeps keeper
  // alive instead of this list.
  P<IConstEnum> getNamesKeeping(const IBase* keeper) const;

  // The names in bucket order, each chain from its head. It holds a
  // reference to its list, so the list lives as long as its enumerator; it
  // takes the names when it is made, so a later change of the list cannot
  // leave it reading freed entries.
  class CNameEnum : public CObject, public virtual IConstEnum {
  public:
    CNameEnum(std::vector<String> names, const IBase* list);
    bool hasMore() override;
    int32_t getCount() override;
    PC<IBase> nextConst() override;
    void reset() override;

  private:
    PC<IBase> list;
    std::vector<String> names;
    size_t position = 0;
  };

private:
  String keyOf(const String& name) const;

  TSimpleHashTable<String, Entry> table;
  bool caseSensitive;
};

} // namespace veko
