/*
 * Stores named objects in a hash table and converts them on reading. Lookups and changes by name
 * go through keyOf, which applies the case rule, while each entry keeps the name as first written
 * for enumeration. The typed setters wrap their value in an object and end in set; the typed
 * getters start from get and fall back to the caller's default when the stored type does not fit.
 * Copying from another list works through its interface alone, so the source may be a different
 * implementation.
 */
#include "veko/containers/CValueList.h"

#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/containers/CBoxedValue.h"
#include "veko/errors/CException.h"

namespace veko {

P<IValueList> createValueList() {
  return P<IValueList>(new CValueList(false), adoptRef);
}

CValueList::CValueList(bool caseSensitive) : caseSensitive(caseSensitive) {}

// False is only a starting value; copyFrom replaces it with the rule of the other list.
CValueList::CValueList(const IValueList& other) : caseSensitive(false) { copyFrom(other); }

CValueList::CValueList(const CValueList& other)
    : CObject(), table(other.table), caseSensitive(other.caseSensitive) {}

// Table and case rule must change together: a key stored as "size" would not be found by a
// case-sensitive lookup of "Size".
CValueList& CValueList::operator=(const CValueList& other) {
  if (this != &other) {
    table = other.table;
    caseSensitive = other.caseSensitive;
  }
  return *this;
}

// A name must pass through here before it touches the table. Without case sensitivity "Size" and
// "SIZE" both become "size".
String CValueList::keyOf(const String& name) const {
  return caseSensitive ? name : name.toLowerCase();
}

bool CValueList::isCaseSensitive() const { return caseSensitive; }

bool CValueList::contains(const String& name) const { return table.contains(keyOf(name)); }

// Null can mean a missing name or a stored null; contains tells them apart.
P<IBase> CValueList::get(const String& name) const {
  auto* node = table.lookup(keyOf(name));
  return node ? node->value.value : P<IBase>();
}

// Numbers are not converted: a stored integer 1 gives the default.
bool CValueList::getBool(const String& name, bool defaultValue) const {
  P<IBase> value = get(name);
  if (IBool* b = castTo<IBool>(value.get())) return b->getValue();
  return defaultValue;
}

// The first matching number type decides; a stored string or bool gives the default.
int32_t CValueList::getInt(const String& name, int32_t defaultValue) const {
  P<IBase> value = get(name);
  IBase* v = value.get();
  if (IInt* i = castTo<IInt>(v)) return i->getValue();
  // Keeps the low 32 bits: 4294967297 (2^32 + 1) is read as 1.
  if (IInt64* l = castTo<IInt64>(v)) return static_cast<int32_t>(static_cast<uint32_t>(l->getValue()));
  // The fraction is cut off towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (IDouble* d = castTo<IDouble>(v)) return static_cast<int32_t>(d->getValue());
  if (IFloat* f = castTo<IFloat>(v)) return static_cast<int32_t>(f->getValue());
  return defaultValue;
}

int64_t CValueList::getInt64(const String& name, int64_t defaultValue) const {
  P<IBase> value = get(name);
  IBase* v = value.get();
  if (IInt64* l = castTo<IInt64>(v)) return l->getValue();
  if (IDouble* d = castTo<IDouble>(v)) return static_cast<int64_t>(d->getValue());
  if (IInt* i = castTo<IInt>(v)) return i->getValue();
  if (IFloat* f = castTo<IFloat>(v)) return static_cast<int64_t>(f->getValue());
  return defaultValue;
}

float CValueList::getFloat(const String& name, float defaultValue) const {
  P<IBase> value = get(name);
  IBase* v = value.get();
  if (IFloat* f = castTo<IFloat>(v)) return f->getValue();
  if (IDouble* d = castTo<IDouble>(v)) return static_cast<float>(d->getValue());
  // Large integers lose precision: 16777217 becomes 16777216, since a float has 24 significant
  // bits.
  if (IInt64* l = castTo<IInt64>(v)) return static_cast<float>(l->getValue());
  if (IInt* i = castTo<IInt>(v)) return static_cast<float>(i->getValue());
  return defaultValue;
}

double CValueList::getDouble(const String& name, double defaultValue) const {
  P<IBase> value = get(name);
  IBase* v = value.get();
  if (IDouble* d = castTo<IDouble>(v)) return d->getValue();
  if (IFloat* f = castTo<IFloat>(v)) return f->getValue();
  if (IInt64* l = castTo<IInt64>(v)) return static_cast<double>(l->getValue());
  if (IInt* i = castTo<IInt>(v)) return i->getValue();
  return defaultValue;
}

// A stored string object that is itself null counts as missing and gives the default.
String CValueList::getString(const String& name, const String& defaultValue) const {
  P<IBase> value = get(name);
  IString* s = castTo<IString>(value.get());
  if (!s || s->isNull()) return defaultValue;
  return String(s);
}

P<IURI> CValueList::getURI(const String& name, const P<IURI>& defaultValue) const {
  P<IBase> value = get(name);
  if (IURI* uri = castTo<IURI>(value.get())) return P<IURI>(uri);
  return defaultValue;
}

P<IValueList> CValueList::getValueList(const String& name, const P<IValueList>& defaultValue) const {
  P<IBase> value = get(name);
  if (IValueList* list = castTo<IValueList>(value.get())) return P<IValueList>(list);
  return defaultValue;
}

// The result is a new array, empty when the name is missing or holds no array. Adding to it or
// removing from it leaves the stored array as it was, but the lists inside are shared.
P<IArray> CValueList::getValueListArray(const String& name) const {
  P<IArray> result = CArray::create(10);
  P<IBase> value = get(name);
  if (IArray* stored = castTo<IArray>(value.get())) {
    P<IArray> keep(stored);
    for (int32_t i = 0; i < stored->getCount(); ++i) {
      result->add(checkedCastTo<IValueList>(stored->getAt(i)));
    }
  }
  return result;
}

// Returns false when the name was there already and its value was replaced. A null object is
// stored like any other value, so contains is then true although get returns null.
bool CValueList::set(const String& name, const P<IBase>& object) {
  String key = keyOf(name);
  if (auto* node = table.lookup(key)) {
    // The stored name keeps the letter case of its first set.
    node->value.value = object;
    return false;
  }
  return table.set(key, Entry{name, object});
}

// Each call makes a new box, so a value object fetched earlier keeps its old number.
bool CValueList::setInt(const String& name, int32_t value) { return set(name, makeP<CInt>(value)); }

bool CValueList::setInt64(const String& name, int64_t value) { return set(name, makeP<CInt64>(value)); }

bool CValueList::setBool(const String& name, bool value) { return set(name, makeP<CBool>(value)); }

bool CValueList::setDouble(const String& name, double value) { return set(name, makeP<CDouble>(value)); }

bool CValueList::setFloat(const String& name, float value) { return set(name, makeP<CFloat>(value)); }

// A string needs no box: the object behind it is stored directly.
bool CValueList::setString(const String& name, const String& value) { return set(name, P<IBase>(value.get())); }

bool CValueList::setObject(const String& name, const P<IBase>& object) { return set(name, object); }

// Copies the elements into a new array, so later additions to the caller's array do not show up
// here. A null array is stored as an empty one.
bool CValueList::setValueListArray(const String& name, const P<IArray>& array) {
  P<IArray> stored = CArray::create(10);
  if (array) {
    for (int32_t i = 0; i < array->getCount(); ++i) {
      // An element that is not a value list becomes null and keeps its position, so the count
      // stays the same.
      stored->add(dynamic_cast<IValueList*>(array->getAt(i)));
    }
  }
  return set(name, stored);
}

bool CValueList::remove(const String& name) { return table.remove(keyOf(name)); }

void CValueList::clear() { table.clear(); }

P<IConstEnum> CValueList::getNames() const { return getNamesKeeping(this); }

P<IConstEnum> CValueList::getNamesKeeping(const IBase* keeper) const {
  std::vector<String> names;
  names.reserve(static_cast<size_t>(table.getCount()));
  // Takes the entry's name, not the table key: the caller sees "Size" where the key is "size".
  table.forEach([&names](const String&, const Entry& entry) { names.push_back(entry.name); });
  return P<IConstEnum>(new CNameEnum(std::move(names), keeper), adoptRef);
}

// Only the table is copied; both lists refer to the same value objects.
P<IValueList> CValueList::clone() const {
  return P<IValueList>(new CValueList(*this), adoptRef);
}

IValueList& CValueList::copyFrom(const IValueList& other) {
  // Copying a list onto itself would clear it first and lose every entry.
  if (static_cast<const IBase*>(&other) == static_cast<const IBase*>(this)) return *this;
  // The other list may share this list's entries (an observable list over
  // this one): read it whole before clearing.
  bool otherCase = other.isCaseSensitive();
  // Holds a reference to each value, so that clear cannot free the last one.
  std::vector<Entry> entries;
  P<IConstEnum> names = other.getNames();
  while (names->hasMore()) {
    String name = nextAsString(*names);
    entries.push_back(Entry{name, other.get(name)});
  }
  clear();
  // Must come before the loop, because set builds its keys by this rule.
  caseSensitive = otherCase;
  for (const Entry& entry : entries) set(entry.name, entry.value);
  return *this;
}

CValueList::CNameEnum::CNameEnum(std::vector<String> names, const IBase* list) : list(list), names(std::move(names)) {}

bool CValueList::CNameEnum::hasMore() { return position < names.size(); }

// Does not give the number of names; loop on hasMore instead.
int32_t CValueList::CNameEnum::getCount() { return -1; }

PC<IBase> CValueList::CNameEnum::nextConst() {
  // Checked before the position moves, so a failed call leaves the enumerator at its end.
  if (position >= names.size()) throw CEndOfEnumError();
  return PC<IBase>(names[position++].get());
}

// Starts again over the names taken at construction, not over the list's current ones.
void CValueList::CNameEnum::reset() { position = 0; }

} // namespace veko
