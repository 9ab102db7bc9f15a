#pragma once

#include <cstdint>
#include <utility>
#include <vector>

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
  // The value as held, without a copy; what getValue answers for the
  // classes below (a class derived from them may answer otherwise).
  const T& heldValue() const { return value; }

protected:
  // The value made in place from what it is made of.
  struct InPlace {};
  template <class Source>
  CVariant(InPlace, Source&& source) : value(std::forward<Source>(source)) {}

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
  // Takes over the reference to the string, which must not be null.
  static P<CVariantString> create(P<IString>&& text);
  // The text itself: no quotes, no escaping.
  String toString() const override;
  P<IVariant> clone() const override;
};

P<CVariantInt32> newVariantInt32(int32_t value);
P<CVariantString> newVariantString(const String& text);

// An ordered list of variants; an element may be null. Indexes outside 0
// to getCount() - 1 throw CInvalidArgError, as the object arrays do.
class CVariantArray : public CObject, public virtual IVariant {
public:
  CVariantArray();
  ~CVariantArray() override;
  static P<CVariantArray> create();

  void add(IVariant* value);
  void add(const P<IVariant>& value) { add(value.get()); }
  // Takes over the caller's reference.
  void add(P<IVariant>&& value);
  // Room for count elements in all, so that a known number of adds does not
  // grow the array step by step.
  void reserve(int32_t count);
  int32_t getCount() const { return static_cast<int32_t>(items.size()); }
  P<IVariant> get(int32_t index) const;
  // The element's value when it is of exactly that class, else the default.
  int64_t getInt64(int32_t index, int64_t defaultValue) const;
  String getString(int32_t index, const String& defaultValue) const;
  P<CVariantMap> getMap(int32_t index, const P<CVariantMap>& defaultValue) const;
  // f(IVariant* element) for each element in order; no reference is taken.
  template <class F>
  void forEach(F&& f) const {
    for (const P<IVariant>& item : items) f(item.get());
  }

  // The elements' texts joined by ", ".
  String toString() const override;
  P<IVariant> clone() const override;

private:
  IVariant* at(int32_t index) const;

  std::vector<P<IVariant>> items;
};

// Variants under string keys, in ascending order of the keys' code points
// (case-sensitive). There is no conversion between classes: a getter
// answers its default for a value of another class.
class CVariantMap : public CObject, public virtual IVariant {
public:
  // A key's characters as read once when the key goes in, so that most
  // comparisons of two keys are a loop over plain units instead of calls
  // into the strings: width 1 for bytes that are each their code point
  // (Latin-1, or ASCII in any single-byte encoding), 2 for UTF-16 units;
  // 0 leaves the comparison to the strings themselves.
  struct KeyText {
    const void* data = nullptr;
    int32_t length = 0;
    int8_t width = 0;
    // UTF-16 without any surrogate unit: its units are its code points.
    bool plain = false;
    static KeyText of(const IString& key);
  };
  // One entry: the key's string, its value (may be null), its text.
  struct Member {
    P<IString> key;
    P<IVariant> value;
    KeyText text;
  };

  CVariantMap();
  ~CVariantMap() override;
  static P<CVariantMap> create();
  // A deep copy of the source.
  static P<CVariantMap> createCopy(const CVariantMap& source);
  // A map of the members, which come in any order; of members with the
  // same key the later one wins, as if each had been set in turn. The
  // members are moved out (and reordered). A member's text, when its width
  // is not 0, must be KeyText::of its key.
  static P<CVariantMap> createFromMembers(Member* first, Member* last);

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
  int32_t getCount() const { return static_cast<int32_t>(sorted.size() + recent.size()); }
  // f(IString& key, IVariant* value) for each entry in ascending key
  // order; no reference is taken. The map must not change meanwhile.
  template <class F>
  void forEach(F&& f) const {
    auto a = sorted.begin(), aEnd = sorted.end();
    auto b = recent.begin(), bEnd = recent.end();
    while (a != aEnd || b != bEnd) {
      const Member& e = b == bEnd || (a != aEnd && less(*a, *b)) ? *a++ : *b++;
      f(*e.key, e.value.get());
    }
  }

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
  // Each entry holds the map's reference to its key and to its value.
  using Entries = std::vector<Member>;

  static int32_t compareKeys(const IString& a, const KeyText& ta, const IString& b, const KeyText& tb);
  static bool less(const Member& a, const Member& b) { return compareKeys(*a.key, a.text, *b.key, b.text) < 0; }
  // The entry with the key in one of the two lists, or null.
  const Member* lookup(const String& key, const KeyText& text) const;
  void mergeRecent();

  // The keys in two sorted lists, each key in one of them: most entries in
  // `sorted`, the newest in the short `recent`, which is merged into
  // `sorted` once it outgrows about the square root of its size. Adding a
  // key thus moves few entries, however large the map grows.
  Entries sorted;
  Entries recent;
};

} // namespace veko
