#pragma once

#include <cstdint>
#include <map>

#include "veko/base/CObject.h"
#include "veko/values/IVariant.h"

namespace veko {

class IArray;
class CVariantMap;

// A variant holding one value that never changes. Learn the class of a
// variant with castTo<CVariantInt64> and its siblings.
template <class T>
class CVariant : public CObject, public virtual IVariant {
public:
  explicit CVariant(const T& v) : value(v) {}
  virtual T getValue() const { return value; }

protected:
  T value;
};

extern template class CVariant<int32_t>;
extern template class CVariant<int64_t>;
extern template class CVariant<uint64_t>;
extern template class CVariant<double>;
extern template class CVariant<bool>;
extern template class CVariant<String>;

class CVariantNull : public CObject, public virtual IVariant {
public:
  static P<CVariantNull> create();
  // "null"
  String toString() const override;
  P<IVariant> clone() const override;
};

class CVariantBoolean : public CVariant<bool> {
public:
  using CVariant::CVariant;
  static P<CVariantBoolean> create(bool value);
  // "true" or "false"
  String toString() const override;
  P<IVariant> clone() const override;
};

class CVariantInt32 : public CVariant<int32_t> {
public:
  using CVariant::CVariant;
  static P<CVariantInt32> create(int32_t value);
  // "%d"
  String toString() const override;
  P<IVariant> clone() const override;
};

class CVariantInt64 : public CVariant<int64_t> {
public:
  using CVariant::CVariant;
  static P<CVariantInt64> create(int64_t value);
  // The full signed decimal text.
  String toString() const override;
  P<IVariant> clone() const override;
};

class CVariantUInt64 : public CVariant<uint64_t> {
public:
  using CVariant::CVariant;
  static P<CVariantUInt64> create(uint64_t value);
  // The full unsigned decimal text.
  String toString() const override;
  P<IVariant> clone() const override;
};

class CVariantDouble : public CVariant<double> {
public:
  using CVariant::CVariant;
  static P<CVariantDouble> create(double value);
  // "%g": six significant digits.
  String toString() const override;
  P<IVariant> clone() const override;
};

class CVariantString : public CVariant<String> {
public:
  using CVariant::CVariant;
  static P<CVariantString> create(const char16_t* text);
  static P<CVariantString> create(const String& text);
  // The text itself: no quotes, no escaping.
  String toString() const override;
  P<IVariant> clone() const override;
};

P<CVariantInt32> newVariantInt32(int32_t value);
P<CVariantString> newVariantString(const String& text);

// An ordered list of variants; an element may be null. Indexes are not
// checked: they must lie in 0 to getCount() - 1.
class CVariantArray : public CObject, public virtual IVariant {
public:
  CVariantArray();
  ~CVariantArray() override;
  static P<CVariantArray> create();

  void add(IVariant* value);
  void add(const P<IVariant>& value) { add(value.get()); }
  int32_t getCount() const;
  P<IVariant> get(int32_t index) const;
  // The element's value when it is of exactly that class, else the default.
  int64_t getInt64(int32_t index, int64_t defaultValue) const;
  String getString(int32_t index, const String& defaultValue) const;
  P<CVariantMap> getMap(int32_t index, const P<CVariantMap>& defaultValue) const;

  // The elements' texts joined by ", ".
  String toString() const override;
  P<IVariant> clone() const override;

private:
  P<IArray> items;
};

// Variants under string keys, in ascending order of the keys' code points
// (case-sensitive). There is no conversion between classes: a getter
// answers its default for a value of another class.
class CVariantMap : public CObject, public virtual IVariant {
public:
  CVariantMap();
  ~CVariantMap() override;
  static P<CVariantMap> create();
  // A deep copy of the source.
  static P<CVariantMap> createCopy(const CVariantMap& source);

  void set(const String& key, const P<IVariant>& value);
  void set(const String& key, IVariant* value) { set(key, P<IVariant>(value)); }
  void set(const String& key, std::nullptr_t) { set(key, P<IVariant>()); }
  // The plain forms wrap the value in a new variant first.
  void set(const String& key, const String& value);
  void set(const String& key, const char* value) { set(key, String(value)); }
  void set(const String& key, const char16_t* value) { set(key, String(value)); }
  void set(const String& key, bool value) { setBool(key, value); }
  void set(const String& key, double value) { setDouble(key, value); }
  void set(const String& key, int64_t value) { setInt64(key, value); }
  // A plain int is stored as a 64-bit integer, the class getInt64 reads.
  void set(const String& key, int32_t value) { setInt64(key, value); }
  void setString(const String& key, const String& value) { set(key, value); }
  void setBool(const String& key, bool value);
  void setDouble(const String& key, double value);
  void setInt64(const String& key, int64_t value);

  P<IVariant> find(const String& key) const;
  bool contains(const String& key) const;
  void remove(const String& key);
  // A new array of the keys as string objects, in ascending order.
  P<IArray> getKeys() const;
  int32_t getCount() const { return static_cast<int32_t>(entries.size()); }

  bool getBoolean(const String& key, bool defaultValue) const;
  int64_t getInt64(const String& key, int64_t defaultValue) const;
  double getDouble(const String& key, double defaultValue) const;
  String getString(const String& key, const String& defaultValue) const;
  P<CVariantMap> getMap(const String& key, const P<CVariantMap>& defaultValue) const;
  P<CVariantArray> getArray(const String& key, const P<CVariantArray>& defaultValue) const;

  // "Key: " key "\n" "Value: " text "\n" for each entry in key order.
  String toString() const override;
  P<IVariant> clone() const override;

private:
  // Each entry holds the map's reference to its value (may be null).
  std::map<String, P<IVariant>> entries;
};

} // namespace veko
