/*
 * Keeps named values and nested groups of them in a map in memory and backs that map with a JSON
 * file. Creating a store reads the file; setters then change the map alone, and only save writes
 * the whole map back. A child store works on a nested map and has no URI, so its changes reach the
 * disk when the store that owns the file is saved. Reading a file goes through readFile at
 * creation and on reload, which differ in how they treat a damaged one.
 */
#include "veko/stores/CJsonValueStore.h"

#include <limits>

#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/containers/IArray.h"
#include "veko/errors/CException.h"
#include "veko/json/CJsonParser.h"
#include "veko/json/CJsonPrinter.h"
#include "veko/json/Literal.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"
#include "veko/stores/CJsonValueStoreFactory.h"
#include "veko/stores/CXmlValueStoreFactory.h"
#include "veko/text/IString.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/values/CVariant.h"
#include "veko/files/AtomicFile.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

namespace {

// Callers may pass null for found when they do not care whether the value was there.
void setFound(bool* found, bool value) {
  if (found) *found = value;
}

} // namespace

P<IValueStore> CJsonValueStoreFactory::createValueStore(IURI& uri, int32_t access) {
  if (!isFileURIWithExtension(uri, ".json")) return nullptr;
  return makeP<CJsonValueStore>(uri, access);
}

// The URI is cloned, so later changes to the caller's object do not redirect the store. A damaged
// file does not stop creation: the store starts empty. Errors that are not about the file's text,
// such as a denied access, do leave the constructor.
CJsonValueStore::CJsonValueStore(IURI& u, int32_t a) : map(CVariantMap::create()), uri(u.clone()), access(a) {
  // Read whatever the access: a write-only store that started empty would
  // wipe the file's other members on its first save.
  readFile(true);
}

// Makes a store without a URI over the map it is given, holding that map rather than a copy. Its
// save and reload therefore touch no file.
CJsonValueStore::CJsonValueStore(const P<CVariantMap>& m, int32_t a) : map(m), access(a) {}

// Nothing is saved here, so changes made since the last save are lost with the store.
CJsonValueStore::~CJsonValueStore() = default;

P<CJsonValueStore> CJsonValueStore::createChild(const P<CVariantMap>& m, int32_t a) {
  return P<CJsonValueStore>(new CJsonValueStore(m, a), adoptRef);
}

void CJsonValueStore::setPretty(bool p) { pretty = p; }

void CJsonValueStore::checkRead() {
  if (!(access & ValueStoreRead)) throw CFileAccessDeniedError(lit("No read access"), uri.get());
}

void CJsonValueStore::checkWrite() {
  if (!(access & ValueStoreWrite)) throw CFileAccessDeniedError(lit("No write access"), uri.get());
}

// Replaces the map only once the outcome is known, so an exception leaves the former content in
// place. A missing file counts as an empty store, at creation and on reload alike. A file that
// does not parse, or parses to something other than an object, such as [1, 2], gives an empty
// store at creation and an exception on reload.
void CJsonValueStore::readFile(bool atCreation) {
  if (!uri) return;
  if (!getPathes()->exists(*uri)) {
    map = CVariantMap::create();
    return;
  }
  P<IVariant> parsed;
  bool damaged = false;
  try {
    parsed = CJsonParser().parseFile(uri);
  } catch (const CException& e) {
    // Text that does not parse (a cut-off value ends the data early); other
    // errors, such as a denied access, are no damage and pass through.
    if (!dynamic_cast<const CJsonParserError*>(&e) && !dynamic_cast<const CParseError*>(&e) &&
        !dynamic_cast<const CEndOfStreamError*>(&e))
      throw;
    // Remembered so that the file is not put aside a second time below.
    damaged = true;
    keepDamagedFile(*uri);
    if (!atCreation) throw;
  }
  // After a failed parse at creation, parsed is still null, so control falls through to the empty
  // map.
  if (auto* m = castTo<CVariantMap>(parsed.get())) {
    map = P<CVariantMap>(m);
    return;
  }
  // An empty file or one without an object: what is left of it is moved
  // aside before a save can replace it.
  if (!damaged) keepDamagedFile(*uri);
  if (!atCreation) throw CJsonParserError(lit("The value store file holds no JSON object."));
  map = CVariantMap::create();
}

// The text is parsed before the URI is dropped, so a parse error leaves the store with its old
// content and its file. After a successful load, save writes nothing; use store to get the content
// out. Text without an object at its top gives an empty store.
void CJsonValueStore::load(const P<IInStream>& in) {
  CTextFileReader reader(in.get(), TextUTF8);
  P<IVariant> parsed = CJsonParser().parse(reader.getText());
  // Loaded from a stream, the store is no longer tied to its file.
  uri.reset();
  auto* m = castTo<CVariantMap>(parsed.get());
  map = m ? P<CVariantMap>(m) : CVariantMap::create();
}

// The whole text is built before the first byte is written, so a failure while printing leaves the
// stream untouched.
void CJsonValueStore::store(const P<IOutStream>& out) {
  String utf8 = CJsonPrinter::print(P<IVariant>(map), pretty).toUTF8();
  out->write(utf8->getData(), utf8->getByteLength());
  out->flush();
}

int32_t CJsonValueStore::getAccess() { return access; }

void CJsonValueStore::setString(const String& name, const String& value) {
  checkWrite();
  map->setString(name, value);
}

// Kept as a 64-bit value, so getInt finds it through integerOf and applies its range check there.
void CJsonValueStore::setInt(const String& name, int32_t value) {
  checkWrite();
  map->setInt64(name, value);
}

void CJsonValueStore::setInt64(const String& name, int64_t value) {
  checkWrite();
  map->setInt64(name, value);
}

void CJsonValueStore::setBool(const String& name, bool value) {
  checkWrite();
  map->setBool(name, value);
}

void CJsonValueStore::setDouble(const String& name, double value) {
  checkWrite();
  map->setDouble(name, value);
}

void CJsonValueStore::storeBinary(const String&, const P<IMemoryBlock>&) {
  checkWrite();
  throw CException(lit("Not implemented"), String());
}

void CJsonValueStore::storeBinary(const String&, const void*, int32_t) {
  checkWrite();
  throw CException(lit("Not implemented"), String());
}

// Strings are not converted from other types: a number under this name counts as not found and
// gives the default.
String CJsonValueStore::getString(const String& name, const String& defaultValue, bool* found) {
  P<IVariant> v = map->find(name);
  if (auto* s = castTo<CVariantString>(v.get())) {
    setFound(found, true);
    return s->getValue();
  }
  setFound(found, false);
  return defaultValue;
}

// Brings the three integer variants to one signed 64-bit value. On false, value is left as it was.
// An unsigned 9223372036854775808 is one above the signed maximum, so it is refused rather than
// turned negative.
bool CJsonValueStore::integerOf(const String& name, int64_t& value) {
  P<IVariant> v = map->find(name);
  if (auto* i = castTo<CVariantInt64>(v.get())) {
    value = i->getValue();
    return true;
  }
  if (auto* i = castTo<CVariantInt32>(v.get())) {
    value = i->getValue();
    return true;
  }
  if (auto* u = castTo<CVariantUInt64>(v.get())) {
    if (u->getValue() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    value = static_cast<int64_t>(u->getValue());
    return true;
  }
  return false;
}

// For a stored 3000000000 the range test fails, so the caller gets the default and found is false,
// just as for a missing name.
int32_t CJsonValueStore::getInt(const String& name, int32_t defaultValue, bool* found) {
  checkRead();
  int64_t value = 0;
  // A value outside the 32-bit range is no 32-bit value: the default, not
  // its low bits.
  bool fits = integerOf(name, value) && value >= std::numeric_limits<int32_t>::min() &&
              value <= std::numeric_limits<int32_t>::max();
  setFound(found, fits);
  return fits ? static_cast<int32_t>(value) : defaultValue;
}

int64_t CJsonValueStore::getInt64(const String& name, int64_t defaultValue, bool* found) {
  checkRead();
  int64_t value = 0;
  bool ok = integerOf(name, value);
  setFound(found, ok);
  return ok ? value : defaultValue;
}

// Integers are accepted as well, but a double holds whole numbers exactly only up to 2^53:
// 9007199254740993 comes back as 9007199254740992.
double CJsonValueStore::getDouble(const String& name, double defaultValue, bool* found) {
  checkRead();
  P<IVariant> v = map->find(name);
  if (auto* d = castTo<CVariantDouble>(v.get())) {
    setFound(found, true);
    return d->getValue();
  }
  // A whole number is written without a fraction by other writers.
  int64_t i = 0;
  if (integerOf(name, i)) {
    setFound(found, true);
    return static_cast<double>(i);
  }
  // Reached only by unsigned values above the signed 64-bit maximum, which integerOf refuses but a
  // double can approximate.
  if (auto* u = castTo<CVariantUInt64>(v.get())) {
    setFound(found, true);
    return static_cast<double>(u->getValue());
  }
  setFound(found, false);
  return defaultValue;
}

// A string counts as found whatever it says: "true" gives true, while "yes" gives false and not
// the default. Numbers are not converted and give the default.
bool CJsonValueStore::getBool(const String& name, bool defaultValue, bool* found) {
  checkRead();
  P<IVariant> v = map->find(name);
  if (auto* b = castTo<CVariantBoolean>(v.get())) {
    setFound(found, true);
    return b->getValue();
  }
  if (auto* s = castTo<CVariantString>(v.get())) {
    setFound(found, true);
    return s->getValue().equals("true");
  }
  setFound(found, false);
  return defaultValue;
}

P<IMemoryBlock> CJsonValueStore::loadBinary(const String&, const P<IMemoryBlock>&, bool*) {
  checkRead();
  throw CMethodNotImplementedError(lit("CJsonValueStore::loadBinary"), this);
}

P<IValueStore> CJsonValueStore::getChild(const String& name, int32_t flags) {
  P<CVariantMap> child = map->getMap(name, nullptr);
  if (child) {
    if (!(flags & ValueStoreRead)) throw CFileAccessDeniedError(lit("No read access"), uri.get());
    return createChild(child, flags);
  }
  // A missing child is created only when the caller asks for writing; a caller who only reads gets
  // null and the map stays unchanged.
  if (!(flags & ValueStoreWrite)) return nullptr;
  checkWrite();
  child = CVariantMap::create();
  // The new map is hung in this one at once, so the child appears in the next save even if nothing
  // is ever set in it.
  map->set(name, P<IVariant>(child));
  return createChild(child, flags);
}

// Children live in the same map as plain values, so a child's name answers true here too.
bool CJsonValueStore::hasValue(const String& name) { return map->contains(name); }

bool CJsonValueStore::hasChild(const String& name) { return map->getMap(name, nullptr) != nullptr; }

// Gives every key of the map, the names of children included.
P<IEnum> CJsonValueStore::getValueNames() { return map->getKeys()->getEnum(); }

// Filters the keys through hasChild, leaving only those whose value is a nested map.
P<IEnum> CJsonValueStore::getChildNames() {
  P<IArray> keys = map->getKeys();
  P<IArray> names = CArray::create(10);
  for (int32_t i = 0; i < keys->getCount(); ++i) {
    String key(castTo<IString>(keys->getAt(i)));
    if (hasChild(key)) names->add(keys->getAt(i));
  }
  return names->getEnum();
}

void CJsonValueStore::removeValue(const String& name) {
  checkWrite();
  map->remove(name);
}

// Values and children share one set of names, so this removes whatever stands under the name, be
// it a child or a plain value.
void CJsonValueStore::removeChild(const String& name) { removeValue(name); }

// Access is checked before the URI, so a read-only store throws even when it has no file, while a
// writable one without a file returns quietly.
void CJsonValueStore::save() {
  checkWrite();
  if (!uri) return;
  String utf8 = CJsonPrinter::print(P<IVariant>(map), pretty).toUTF8();
  // The old file stays whole until the new one is complete.
  writeFileAtomically(*uri, utf8->getData(), static_cast<size_t>(utf8->getByteLength()));
}

// Unsaved changes are discarded on success. The map is replaced and not refilled, so child stores
// obtained earlier keep working on the old one; fetch them again after a reload. A store without a
// file or without read access silently stays as it is.
void CJsonValueStore::reload() {
  if (!uri || !(access & ValueStoreRead)) return;
  // A failed reload throws and keeps the content the store had.
  P<CVariantMap> old = map;
  try {
    readFile(false);
  } catch (...) {
    map = old;
    throw;
  }
}

// Merges into the target: names the target alone has are kept. Nested maps are copied by
// recursion, so {"b": {"c": true}} opens child "b" in the target and calls setBool("c", true) on
// it. Values of a kind not tested below are skipped. The target is not saved here; that is left to
// the caller.
void CJsonValueStore::assignTo(const P<IValueStore>& target) {
  P<IArray> keys = map->getKeys();
  for (int32_t i = 0; i < keys->getCount(); ++i) {
    String key(castTo<IString>(keys->getAt(i)));
    P<IVariant> v = map->find(key);
    if (auto* n = castTo<CVariantInt64>(v.get())) target->setInt64(key, n->getValue());
    else if (auto* u = castTo<CVariantUInt64>(v.get())) target->setInt64(key, static_cast<int64_t>(u->getValue()));
    else if (auto* n32 = castTo<CVariantInt32>(v.get())) target->setInt(key, n32->getValue());
    else if (auto* s = castTo<CVariantString>(v.get())) target->setString(key, s->getValue());
    else if (auto* d = castTo<CVariantDouble>(v.get())) target->setDouble(key, d->getValue());
    else if (auto* b = castTo<CVariantBoolean>(v.get())) target->setBool(key, b->getValue());
    else if (castTo<CVariantMap>(v.get())) {
      P<IValueStore> from = getChild(key, ValueStoreRead);
      // Read is requested along with write because getChild, as implemented here, refuses an
      // existing child when the read flag is missing.
      P<IValueStore> to = target->getChild(key, ValueStoreRead | ValueStoreWrite);
      if (from && to) from->assignTo(to);
    }
  }
}

P<CJsonValueStoreFactory>& createCJsonValueStoreFactory(P<CJsonValueStoreFactory>& out) { return createObject(out); }

} // namespace veko
