#include "veko/values/CVariant.h"

#include <algorithm>

#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/containers/TSimpleArray.h"
#include "veko/text/IString.h"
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
String variantText(IVariant* value) {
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
P<CVariantString> CVariantString::create(P<IString>&& text) {
  return P<CVariantString>(new CVariantString(InPlace(), std::move(text)), adoptRef);
}
String CVariantString::toString() const { return value; }
P<IVariant> CVariantString::clone() const { return create(value); }

P<CVariantInt32> newVariantInt32(int32_t value) { return CVariantInt32::create(value); }
P<CVariantString> newVariantString(const String& text) { return CVariantString::create(text); }

// ---- CVariantArray ----

CVariantArray::CVariantArray() = default;
CVariantArray::~CVariantArray() = default;

P<CVariantArray> CVariantArray::create() { return makeP<CVariantArray>(); }

void CVariantArray::add(IVariant* value) { items.emplace_back(value); }

void CVariantArray::add(P<IVariant>&& value) { items.push_back(std::move(value)); }

void CVariantArray::reserve(int32_t count) {
  if (count > 0) items.reserve(static_cast<size_t>(count));
}

IVariant* CVariantArray::at(int32_t index) const {
  if (index < 0 || index >= getCount()) {
    // The text names the object array, the elements' home in the
    // variant's specified layout, exactly as its own index check does.
    P<IArray> array = CArray::create(10);
    arrays::throwBadIndex("getAt", index, array.get());
  }
  return items[static_cast<size_t>(index)].get();
}

P<IVariant> CVariantArray::get(int32_t index) const { return P<IVariant>(at(index)); }

int64_t CVariantArray::getInt64(int32_t index, int64_t defaultValue) const {
  auto* v = castTo<CVariantInt64>(at(index));
  return v ? v->getValue() : defaultValue;
}

String CVariantArray::getString(int32_t index, const String& defaultValue) const {
  auto* v = castTo<CVariantString>(at(index));
  return v ? v->getValue() : defaultValue;
}

P<CVariantMap> CVariantArray::getMap(int32_t index, const P<CVariantMap>& defaultValue) const {
  auto* v = castTo<CVariantMap>(at(index));
  return v ? P<CVariantMap>(v) : defaultValue;
}

String CVariantArray::toString() const {
  String text = String::fromCodePage("", 0);
  bool first = true;
  for (const P<IVariant>& item : items) {
    if (!first) text += ", ";
    first = false;
    text += variantText(item.get());
  }
  return text;
}

P<IVariant> CVariantArray::clone() const {
  P<CVariantArray> copy = create();
  copy->reserve(getCount());
  for (const P<IVariant>& item : items) copy->add(cloneOf(item.get()));
  return copy;
}

// ---- CVariantMap ----

namespace {

using KeyText = CVariantMap::KeyText;

bool allAscii(const uint8_t* p, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (p[i] >= 0x80) return false;
  return true;
}

// Unit by unit as the strings compare two UTF-16 texts: surrogates rank
// above U+E000-U+FFFF, which is code point order.
template <class A, class B>
int32_t compareUnits(const A* a, int32_t na, const B* b, int32_t nb) {
  int32_t n = na < nb ? na : nb;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t ua = a[i], ub = b[i];
    if (ua == ub) continue;
    if (ua >= 0xD800 && ub >= 0xD800) {
      ua = ua >= 0xE000 ? ua - 0x800 : ua + 0x2000;
      ub = ub >= 0xE000 ? ub - 0x800 : ub + 0x2000;
    }
    return ua < ub ? -1 : 1;
  }
  return na == nb ? 0 : na < nb ? -1 : 1;
}

} // namespace

KeyText KeyText::of(const IString& s) {
  KeyText t;
  EncodingId id = s.getEncodingId();
  const uint8_t* data = s.getData();
  int32_t bytes = s.getByteLength();
  if (id == EncodingUTF16) {
    t.data = data;
    t.length = bytes / 2;
    t.width = 2;
    // Every unit a character of its own: no surrogate among them.
    t.plain = s.getLength() == t.length;
    const auto* u = reinterpret_cast<const char16_t*>(data);
    for (int32_t i = 0; i < t.length && t.plain; ++i) t.plain = u[i] < 0xD800 || u[i] > 0xDFFF;
  } else if (id == EncodingLatin1 || ((id == EncodingCodePage || id == EncodingUTF8) && allAscii(data, bytes))) {
    t.data = data;
    t.length = bytes;
    t.width = 1;
    t.plain = true;
  }
  return t;
}

// The strings' own comparison, without a call into them where the units
// say all: two UTF-16 keys compare unit by unit as the strings do, and so
// do two plain keys of any widths; the rest (surrogates against another
// encoding, multi-byte texts) goes to the strings, which skip what they
// cannot decode.
int32_t CVariantMap::compareKeys(const IString& a, const KeyText& ta, const IString& b, const KeyText& tb) {
  if (ta.width == 2 && tb.width == 2)
    return compareUnits(static_cast<const char16_t*>(ta.data), ta.length, static_cast<const char16_t*>(tb.data),
                        tb.length);
  if (ta.plain && tb.plain) {
    if (ta.width == 1 && tb.width == 1)
      return compareUnits(static_cast<const uint8_t*>(ta.data), ta.length, static_cast<const uint8_t*>(tb.data),
                          tb.length);
    if (ta.width == 1)
      return compareUnits(static_cast<const uint8_t*>(ta.data), ta.length, static_cast<const char16_t*>(tb.data),
                          tb.length);
    return compareUnits(static_cast<const char16_t*>(ta.data), ta.length, static_cast<const uint8_t*>(tb.data),
                        tb.length);
  }
  int32_t r = a.compare(b, 0, -1);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

CVariantMap::CVariantMap() = default;
CVariantMap::~CVariantMap() = default;

P<CVariantMap> CVariantMap::create() { return makeP<CVariantMap>(); }

P<CVariantMap> CVariantMap::createCopy(const CVariantMap& source) {
  P<CVariantMap> copy = create();
  // The source's order is the copy's: the entries go in as they are.
  copy->sorted.reserve(static_cast<size_t>(source.getCount()));
  source.forEach([&](IString& key, IVariant* value) {
    copy->sorted.push_back(Member{P<IString>(&key), cloneOf(value), KeyText::of(key)});
  });
  return copy;
}

P<CVariantMap> CVariantMap::createFromMembers(Member* first, Member* last) {
  size_t n = static_cast<size_t>(last - first);
  for (Member* m = first; m != last; ++m)
    if (m->text.width == 0) m->text = KeyText::of(*m->key);
  // Stable, so that of equal keys the later member stays last.
  if (n <= 16) {
    for (size_t i = 1; i < n; ++i) {
      size_t j = i;
      while (j > 0 && less(first[i], first[j - 1])) --j;
      if (j != i) std::rotate(first + j, first + i, first + i + 1);
    }
  } else {
    std::stable_sort(first, last, &less);
  }
  P<CVariantMap> map = create();
  Entries& entries = map->sorted;
  entries.reserve(n);
  // A run of equal keys is one entry, as set makes it: the first key with
  // the last value.
  for (size_t i = 0; i < n; ++i) {
    if (!entries.empty() && !less(entries.back(), first[i])) entries.back().value = std::move(first[i].value);
    else entries.push_back(std::move(first[i]));
  }
  return map;
}

const CVariantMap::Member* CVariantMap::lookup(const String& key, const KeyText& text) const {
  for (const Entries* list : {&sorted, &recent}) {
    size_t lo = 0, hi = list->size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      const Member& e = (*list)[mid];
      int32_t c = compareKeys(*e.key, e.text, *key, text);
      if (c == 0) return &e;
      if (c < 0) lo = mid + 1;
      else hi = mid;
    }
  }
  return nullptr;
}

// In place from the back, each new key's place found by a binary search:
// only the entries behind the first new key move, and few keys are compared.
void CVariantMap::mergeRecent() {
  size_t a = sorted.size(), b = recent.size();
  sorted.resize(a + b);
  auto begin = sorted.begin();
  size_t out = a + b;
  while (b > 0) {
    Member& next = recent[--b];
    size_t at = static_cast<size_t>(std::upper_bound(begin, begin + static_cast<std::ptrdiff_t>(a), next, &less) - begin);
    std::move_backward(begin + static_cast<std::ptrdiff_t>(at), begin + static_cast<std::ptrdiff_t>(a),
                       begin + static_cast<std::ptrdiff_t>(out));
    out -= a - at;
    a = at;
    sorted[--out] = std::move(next);
  }
  recent.clear();
}

void CVariantMap::set(const String& key, const P<IVariant>& value) {
  KeyText text = KeyText::of(*key);
  if (const Member* e = lookup(key, text)) {
    // Replacing releases the map's reference to the earlier value, only
    // after the new value has gained its own (P's assignment adds before it
    // releases): setting the current value again must not free it.
    const_cast<Member*>(e)->value = value;
    return;
  }
  Member entry{key.ptr(), value, text};
  // Keys that come in order, as from a sorted source, go to the end.
  if (recent.empty() && (sorted.empty() || less(sorted.back(), entry))) {
    sorted.push_back(std::move(entry));
    return;
  }
  recent.insert(std::lower_bound(recent.begin(), recent.end(), entry, &less), std::move(entry));
  size_t limit = 16;
  while (limit * limit < sorted.size()) limit *= 2;
  if (recent.size() > limit) mergeRecent();
}

void CVariantMap::set(const String& key, const String& value) { set(key, P<IVariant>(CVariantString::create(value))); }
void CVariantMap::setBool(const String& key, bool value) { set(key, P<IVariant>(CVariantBoolean::create(value))); }
void CVariantMap::setDouble(const String& key, double value) { set(key, P<IVariant>(CVariantDouble::create(value))); }
void CVariantMap::setInt64(const String& key, int64_t value) { set(key, P<IVariant>(CVariantInt64::create(value))); }

P<IVariant> CVariantMap::find(const String& key) const {
  const Member* e = lookup(key, KeyText::of(*key));
  return e ? e->value : P<IVariant>();
}

bool CVariantMap::contains(const String& key) const { return lookup(key, KeyText::of(*key)) != nullptr; }

void CVariantMap::remove(const String& key) {
  const Member* e = lookup(key, KeyText::of(*key));
  if (!e) return;
  Entries& list = e >= sorted.data() && e < sorted.data() + sorted.size() ? sorted : recent;
  list.erase(list.begin() + (e - list.data()));
}

P<IArray> CVariantMap::getKeys() const {
  P<IArray> keys = CArray::create(10);
  forEach([&](IString& key, IVariant*) { keys->add(&key); });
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
  forEach([&](IString& key, IVariant* value) {
    text += "Key: ";
    text += String(&key);
    text += "\nValue: ";
    text += variantText(value);
    text += "\n";
  });
  return text;
}

P<IVariant> CVariantMap::clone() const { return createCopy(*this); }

} // namespace veko
