#include "veko/values/CVariant.h"

#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/text/CStringFormat.h"

namespace veko {

template class CVariant<int32_t>;
template class CVariant<int64_t>;
template class CVariant<uint64_t>;
template class CVariant<double>;
template class CVariant<bool>;
template class CVariant<String>;

namespace {

template <class V>
String formatted(const char* format, V value) {
  CStringFormat f(String::fromLiteral(format));
  f << value;
  return f.toString();
}

// The text of an element or value; a null one reads as "null".
String textOf(IVariant* value) {
  return value ? value->toString() : String::fromLiteral("null");
}

P<IVariant> cloneOf(IVariant* value) {
  return value ? value->clone() : P<IVariant>();
}

} // namespace

// ---- value classes ----

P<CVariantNull> CVariantNull::create() { return makeP<CVariantNull>(); }
String CVariantNull::toString() const { return String::fromLiteral("null"); }
P<IVariant> CVariantNull::clone() const { return create(); }

P<CVariantBoolean> CVariantBoolean::create(bool v) { return makeP<CVariantBoolean>(v); }
String CVariantBoolean::toString() const { return String::fromLiteral(value ? "true" : "false"); }
P<IVariant> CVariantBoolean::clone() const { return create(value); }

P<CVariantInt32> CVariantInt32::create(int32_t v) { return makeP<CVariantInt32>(v); }
String CVariantInt32::toString() const { return formatted("%d", static_cast<int>(value)); }
P<IVariant> CVariantInt32::clone() const { return create(value); }

P<CVariantInt64> CVariantInt64::create(int64_t v) { return makeP<CVariantInt64>(v); }
String CVariantInt64::toString() const { return formatted("%d", static_cast<long long>(value)); }
P<IVariant> CVariantInt64::clone() const { return create(value); }

P<CVariantUInt64> CVariantUInt64::create(uint64_t v) { return makeP<CVariantUInt64>(v); }
String CVariantUInt64::toString() const { return formatted("%u", static_cast<unsigned long long>(value)); }
P<IVariant> CVariantUInt64::clone() const { return create(value); }

P<CVariantDouble> CVariantDouble::create(double v) { return makeP<CVariantDouble>(v); }
String CVariantDouble::toString() const { return formatted("%g", value); }
P<IVariant> CVariantDouble::clone() const { return create(value); }

P<CVariantString> CVariantString::create(const char16_t* text) { return makeP<CVariantString>(String(text)); }
P<CVariantString> CVariantString::create(const String& text) { return makeP<CVariantString>(text); }
String CVariantString::toString() const { return value; }
P<IVariant> CVariantString::clone() const { return create(value); }

P<CVariantInt32> newVariantInt32(int32_t value) { return CVariantInt32::create(value); }
P<CVariantString> newVariantString(const String& text) { return CVariantString::create(text); }

// ---- CVariantArray ----

CVariantArray::CVariantArray() : items(CArray::create(10)) {}
CVariantArray::~CVariantArray() = default;

P<CVariantArray> CVariantArray::create() { return makeP<CVariantArray>(); }

void CVariantArray::add(IVariant* value) { items->add(value); }

int32_t CVariantArray::getCount() const { return items->getCount(); }

P<IVariant> CVariantArray::get(int32_t index) const { return P<IVariant>(castTo<IVariant>(items->getAt(index))); }

int64_t CVariantArray::getInt64(int32_t index, int64_t defaultValue) const {
  auto* v = castTo<CVariantInt64>(items->getAt(index));
  return v ? v->getValue() : defaultValue;
}

String CVariantArray::getString(int32_t index, const String& defaultValue) const {
  auto* v = castTo<CVariantString>(items->getAt(index));
  return v ? v->getValue() : defaultValue;
}

P<CVariantMap> CVariantArray::getMap(int32_t index, const P<CVariantMap>& defaultValue) const {
  auto* v = castTo<CVariantMap>(items->getAt(index));
  return v ? P<CVariantMap>(v) : defaultValue;
}

String CVariantArray::toString() const {
  String text = String::fromCodePage("", 0);
  int32_t count = getCount();
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) text += ", ";
    text += textOf(get(i).get());
  }
  return text;
}

P<IVariant> CVariantArray::clone() const {
  P<CVariantArray> copy = create();
  int32_t count = getCount();
  for (int32_t i = 0; i < count; ++i) copy->add(cloneOf(get(i).get()));
  return copy;
}

// ---- CVariantMap ----

CVariantMap::CVariantMap() = default;
CVariantMap::~CVariantMap() = default;

P<CVariantMap> CVariantMap::create() { return makeP<CVariantMap>(); }

P<CVariantMap> CVariantMap::createCopy(const CVariantMap& source) {
  P<CVariantMap> copy = create();
  for (const auto& [key, value] : source.entries) copy->set(key, cloneOf(value.get()));
  return copy;
}

void CVariantMap::set(const String& key, const P<IVariant>& value) {
  // Replacing releases the map's reference to the earlier value, only after
  // the new value has gained its own (P's assignment adds before it
  // releases): setting the current value again must not free it.
  entries.insert_or_assign(key, value);
}

void CVariantMap::set(const String& key, const String& value) { set(key, P<IVariant>(CVariantString::create(value))); }
void CVariantMap::setBool(const String& key, bool value) { set(key, P<IVariant>(CVariantBoolean::create(value))); }
void CVariantMap::setDouble(const String& key, double value) { set(key, P<IVariant>(CVariantDouble::create(value))); }
void CVariantMap::setInt64(const String& key, int64_t value) { set(key, P<IVariant>(CVariantInt64::create(value))); }

P<IVariant> CVariantMap::find(const String& key) const {
  auto it = entries.find(key);
  return it == entries.end() ? P<IVariant>() : it->second;
}

bool CVariantMap::contains(const String& key) const { return entries.count(key) != 0; }

void CVariantMap::remove(const String& key) { entries.erase(key); }

P<IArray> CVariantMap::getKeys() const {
  P<IArray> keys = CArray::create(10);
  for (const auto& entry : entries) keys->add(entry.first.get());
  return keys;
}

namespace {

// The value under the key when it is of class V, else null.
template <class V>
V* valueAs(const P<IVariant>& value) {
  return castTo<V>(value.get());
}

} // namespace

bool CVariantMap::getBoolean(const String& key, bool defaultValue) const {
  auto* v = valueAs<CVariantBoolean>(find(key));
  return v ? v->getValue() : defaultValue;
}

int64_t CVariantMap::getInt64(const String& key, int64_t defaultValue) const {
  auto* v = valueAs<CVariantInt64>(find(key));
  return v ? v->getValue() : defaultValue;
}

double CVariantMap::getDouble(const String& key, double defaultValue) const {
  auto* v = valueAs<CVariantDouble>(find(key));
  return v ? v->getValue() : defaultValue;
}

String CVariantMap::getString(const String& key, const String& defaultValue) const {
  auto* v = valueAs<CVariantString>(find(key));
  return v ? v->getValue() : defaultValue;
}

P<CVariantMap> CVariantMap::getMap(const String& key, const P<CVariantMap>& defaultValue) const {
  auto* v = valueAs<CVariantMap>(find(key));
  return v ? P<CVariantMap>(v) : defaultValue;
}

P<CVariantArray> CVariantMap::getArray(const String& key, const P<CVariantArray>& defaultValue) const {
  auto* v = valueAs<CVariantArray>(find(key));
  return v ? P<CVariantArray>(v) : defaultValue;
}

String CVariantMap::toString() const {
  String text = String::fromCodePage("", 0);
  for (const auto& [key, value] : entries) {
    text += "Key: ";
    text += key;
    text += "\nValue: ";
    text += textOf(value.get());
    text += "\n";
  }
  return text;
}

P<IVariant> CVariantMap::clone() const { return createCopy(*this); }

} // namespace veko
