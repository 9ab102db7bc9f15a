/*
 * Checks the variant values, their arrays and their maps: the text each gives, how strictly the
 * typed getters match, and who holds references to stored values. Two rules recur: a typed getter
 * answers its default when the stored class differs, and a null pointer is a legal element that
 * reads as "null". Maps keep their keys sorted by code point and treat equal text in different
 * encodings as one key. The later tests compare a map with a std::map fed the same operations, so
 * they check behaviour and not the way entries are stored.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/containers/IArray.h"
#include "veko/errors/CException.h"
#include "veko/text/IString.h"
#include "veko/values/CVariant.h"

namespace veko::test {

namespace {

std::string textOf(const P<IVariant>& v) { return v->toString().toStdString(); }

String key(const char* k) { return String::fromLatin1(k); }

} // namespace

TEST(VariantTest, TextOfEveryValueClass) {
  struct Case {
    P<IVariant> value;
    const char* text;
  };
  // Doubles are written with six significant digits and no trailing zeros, so 3.0 gives "3" and
  // 1234567.0 gives "1.23457e+06". Strings come out without added quotes or escapes, and empty
  // arrays and maps give an empty text.
  const Case cases[] = {
      {CVariantNull::create(), "null"},
      {CVariantBoolean::create(true), "true"},
      {CVariantBoolean::create(false), "false"},
      {CVariantInt32::create(-17), "-17"},
      {newVariantInt32(std::numeric_limits<int32_t>::min()), "-2147483648"},
      {CVariantInt64::create(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {CVariantInt64::create(std::numeric_limits<int64_t>::max()), "9223372036854775807"},
      {CVariantUInt64::create(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
      {CVariantDouble::create(0.5), "0.5"},
      {CVariantDouble::create(3.0), "3"},
      {CVariantDouble::create(1234567.0), "1.23457e+06"},
      {CVariantDouble::create(0.0001), "0.0001"},
      {CVariantString::create(u"a \"b\""), "a \"b\""},
      {newVariantString(String::fromLatin1("")), ""},
      {CVariantArray::create(), ""},
      {CVariantMap::create(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(textOf(c.value), c.text);
}

TEST(VariantTest, ObjectTextStaysTheObjectModelDefault) {
  P<CVariantInt32> v = CVariantInt32::create(5);
  // The same object gives two texts, depending on the type it is called through: as a variant it
  // gives its value, as an IBase its class name.
  IBase* asBase = v.get();
  EXPECT_EQ(v->toString().toStdString(), "5");
  EXPECT_EQ(asBase->toString().toStdString(), "class veko::CVariantInt32 object");
}

TEST(VariantTest, ValuesAreReadThroughTheirClass) {
  P<IVariant> v = CVariantInt64::create(-5);
  ASSERT_NE(castTo<CVariantInt64>(v.get()), nullptr);
  EXPECT_EQ(castTo<CVariantInt64>(v.get())->getValue(), -5);
  // The cast matches the class, not the number: an Int64 is not an Int32 even when its value would
  // fit.
  EXPECT_EQ(castTo<CVariantInt32>(v.get()), nullptr);
  // The temporary variant lives until the end of the full expression, so the raw pointer from
  // castTo is still valid when getValue() reads it.
  EXPECT_EQ(castTo<CVariantString>(CVariantString::create(u"x").get())->getValue().toStdString(), "x");
}

TEST(VariantArrayTest, TextJoinsElementsAndNests) {
  P<CVariantArray> a = CVariantArray::create();
  a->add(CVariantInt32::create(1));
  a->add(CVariantInt32::create(2));
  a->add(CVariantString::create(u"a b"));
  EXPECT_EQ(a->toString().toStdString(), "1, 2, a b");
  P<CVariantArray> inner = CVariantArray::create();
  inner->add(CVariantBoolean::create(true));
  inner->add(nullptr);
  // A nested array is joined in without brackets, so its text "true, null" cannot be told from two
  // more elements of the outer one, although the count rises only by one.
  a->add(inner);
  EXPECT_EQ(a->getCount(), 4);
  EXPECT_EQ(a->toString().toStdString(), "1, 2, a b, true, null");
}

TEST(VariantArrayTest, TypedElementsAnswerTheirDefaultForOtherClasses) {
  P<CVariantArray> a = CVariantArray::create();
  a->add(CVariantInt64::create(9));
  a->add(CVariantInt32::create(9));
  a->add(CVariantString::create(u"s"));
  a->add(CVariantMap::create());
  a->add(nullptr);
  EXPECT_EQ(a->getInt64(0, -1), 9);
  // No widening takes place: the Int32 with value 9 is not an Int64, so the default is returned.
  EXPECT_EQ(a->getInt64(1, -1), -1);
  EXPECT_EQ(a->getString(2, key("d")).toStdString(), "s");
  EXPECT_EQ(a->getString(0, key("d")).toStdString(), "d");
  EXPECT_TRUE(a->getMap(3, nullptr));
  EXPECT_FALSE(a->getMap(2, nullptr));
  // Element 4 is the stored null, which get() hands back as null; the index itself is valid.
  EXPECT_FALSE(a->get(4));
  EXPECT_TRUE(a->get(0));
}

TEST(VariantMapTest, TextListsEntriesInKeyOrder) {
  P<CVariantMap> m = CVariantMap::create();
  // "b" is set before "a" so that the expected text can only come from sorting, not from the order
  // of insertion.
  m->set(key("b"), true);
  m->set(key("a"), CVariantNull::create());
  EXPECT_EQ(m->toString().toStdString(), "Key: a\nValue: null\nKey: b\nValue: true\n");
}

TEST(VariantMapTest, KeysAreCaseSensitiveAndSortByCodePoint) {
  P<CVariantMap> m = CVariantMap::create();
  m->setInt64(key("apple"), 1);
  m->setInt64(key("Banana"), 2);
  m->setInt64(key("APPLE"), 3);
  m->set(key("\xE9t\xE9"), key("summer"));
  EXPECT_EQ(m->getCount(), 4);
  P<IArray> keys = m->getKeys();
  ASSERT_EQ(keys->getCount(), 4);
  // The order follows the code points of the first differing character: A is 0x41, B is 0x42, a is
  // 0x61 and the accented e is 0xE9. An order that ignored case would put "apple" before "Banana".
  const char* expected[] = {"APPLE", "Banana", "apple", "\xE9t\xE9"};
  for (int32_t i = 0; i < 4; ++i) {
    IString* s = castTo<IString>(keys->getAt(i));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->equals(expected[i])) << i;
  }
  EXPECT_EQ(m->getInt64(key("APPLE"), 0), 3);
  EXPECT_EQ(m->getInt64(key("apple"), 0), 1);
}

TEST(VariantMapTest, SetReplacesAndReleasesTheEarlierValue) {
  P<CVariantMap> m = CVariantMap::create();
  P<CVariantInt32> first = CVariantInt32::create(1);
  m->set(key("k"), first);
  // One reference belongs to the local variable and one to the map. Replacing the entry must give
  // up the map's share, which brings the count back to 1.
  EXPECT_EQ(first->getRefCount(), 2);
  m->set(key("k"), CVariantInt32::create(2));
  EXPECT_EQ(first->getRefCount(), 1);
  EXPECT_EQ(m->getCount(), 1);
  EXPECT_EQ(textOf(m->find(key("k"))), "2");
}

// A value that counts its destruction.
class CCountedNull : public CVariantNull {
public:
  // The counter is written from the destructor, so it has to outlive the object.
  explicit CCountedNull(int* destroyed) : destroyed(destroyed) {}
  ~CCountedNull() override { ++*destroyed; }
  int* destroyed;
};

// Setting the value a key already holds, when the map holds its only
// reference, must not free it on the way.
TEST(VariantMapTest, SettingTheCurrentValueAgainKeepsItAlive) {
  int destroyed = 0;
  P<CVariantMap> m = CVariantMap::create();
  // adoptRef takes over the reference that comes with the new object without adding one, so once
  // the temporary is gone the map is the sole holder.
  m->set(key("k"), P<IVariant>(new CCountedNull(&destroyed), adoptRef));
  // The P that find() returns is gone after this line, so the raw pointer stays valid only as long
  // as the map keeps the value.
  IVariant* current = m->find(key("k")).get();
  ASSERT_EQ(castTo<CCountedNull>(current)->getRefCount(), 1);
  // Here only a raw pointer is passed in, with no other owner behind it. If the map released its
  // old value before taking the new one, the object would be destroyed in between. The next line
  // repeats this with a P that holds a second reference meanwhile.
  m->set(key("k"), current);
  m->set(key("k"), m->find(key("k")));
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(m->find(key("k")).get(), current);
  EXPECT_EQ(castTo<CCountedNull>(current)->getRefCount(), 1);
  EXPECT_EQ(m->getCount(), 1);
  EXPECT_EQ(textOf(m->find(key("k"))), "null");
  // Removing the entry drops the last reference, which also shows that the two sets left no extra
  // one behind.
  m->remove(key("k"));
  EXPECT_EQ(destroyed, 1);
}

TEST(VariantArrayTest, IndicesOutsideTheArrayThrow) {
  P<CVariantArray> a = CVariantArray::create();
  a->add(CVariantInt64::create(5));
  EXPECT_EQ(a->getInt64(0, 0), 5);
  // With one element, 1 is the first index past the end and -1 lies before the start. The default
  // of a typed getter covers only a wrong class or a null, not a wrong index.
  for (int32_t index : {1, -1}) {
    EXPECT_THROW(a->get(index), CInvalidArgError) << index;
    EXPECT_THROW(a->getInt64(index, 0), CInvalidArgError) << index;
    EXPECT_THROW(a->getString(index, String()), CInvalidArgError) << index;
    EXPECT_THROW(a->getMap(index, nullptr), CInvalidArgError) << index;
  }
}

TEST(VariantMapTest, TypedGettersMatchExactlyTheirClass) {
  P<CVariantMap> m = CVariantMap::create();
  m->set(key("i32"), CVariantInt32::create(4));
  m->setInt64(key("i64"), 5);
  // A plain int is stored as an Int64, as getInt64 below finds it, unlike the explicit
  // CVariantInt32 under "i32".
  m->set(key("i"), 6);
  m->setDouble(key("d"), 1.5);
  m->setBool(key("b"), true);
  m->set(key("s"), "text");
  m->set(key("m"), CVariantMap::create());
  m->set(key("a"), CVariantArray::create());
  m->set(key("null"), nullptr);

  EXPECT_EQ(m->getInt64(key("i32"), -1), -1);
  EXPECT_EQ(m->getInt64(key("i64"), -1), 5);
  EXPECT_EQ(m->getInt64(key("i"), -1), 6);
  EXPECT_EQ(m->getInt64(key("d"), -1), -1);
  EXPECT_EQ(m->getDouble(key("d"), 0), 1.5);
  // Numbers are not converted between classes either: an Int64 read as a double gives the default.
  EXPECT_EQ(m->getDouble(key("i64"), 0), 0);
  EXPECT_TRUE(m->getBoolean(key("b"), false));
  EXPECT_FALSE(m->getBoolean(key("s"), false));
  EXPECT_EQ(m->getString(key("s"), key("d")).toStdString(), "text");
  EXPECT_EQ(m->getString(key("i64"), key("d")).toStdString(), "d");
  EXPECT_EQ(m->getString(key("absent"), key("d")).toStdString(), "d");
  EXPECT_TRUE(m->getMap(key("m"), nullptr));
  EXPECT_FALSE(m->getMap(key("a"), nullptr));
  EXPECT_TRUE(m->getArray(key("a"), nullptr));
  EXPECT_FALSE(m->getArray(key("null"), nullptr));
  // A key with a null value is present, yet find() answers null for it just as for an absent key.
  // Only contains() tells the two apart.
  EXPECT_TRUE(m->contains(key("null")));
  EXPECT_FALSE(m->find(key("null")));
}

TEST(VariantMapTest, RemoveTakesTheKeyOut) {
  P<CVariantMap> m = CVariantMap::create();
  m->set(key("x"), key("1"));
  // Removing a key that is not there does nothing.
  m->remove(key("absent"));
  EXPECT_EQ(m->getCount(), 1);
  m->remove(key("x"));
  EXPECT_FALSE(m->contains(key("x")));
  EXPECT_FALSE(m->find(key("x")));
  EXPECT_EQ(m->getCount(), 0);
}

TEST(VariantMapTest, CloneIsADeepCopy) {
  P<CVariantMap> source = CVariantMap::create();
  P<CVariantMap> nested = CVariantMap::create();
  nested->set(key("n"), key("inner"));
  P<CVariantArray> list = CVariantArray::create();
  list->add(CVariantInt32::create(1));
  list->add(nullptr);
  source->set(key("nested"), nested);
  source->set(key("list"), list);
  source->set(key("none"), nullptr);

  P<IVariant> copy = source->clone();
  // Taken before the source is changed, so the comparison below shows whether any change reached
  // the copy.
  std::string before = textOf(copy);
  nested->set(key("n"), key("changed"));
  nested->set(key("added"), true);
  list->add(CVariantInt32::create(2));
  EXPECT_EQ(textOf(copy), before);
  // Shows that the edits did reach the source, which shares the nested map and the list with the
  // local variables; without this the check on the copy would prove little.
  EXPECT_NE(textOf(P<IVariant>(source)), before);
  P<CVariantMap> copyMap = P<CVariantMap>(castTo<CVariantMap>(copy.get()));
  ASSERT_TRUE(copyMap);
  EXPECT_NE(copyMap->getMap(key("nested"), nullptr).get(), nested.get());
  EXPECT_EQ(copyMap->getMap(key("nested"), nullptr)->getString(key("n"), String()).toStdString(), "inner");
  EXPECT_TRUE(copyMap->contains(key("none")));
  EXPECT_EQ(CVariantMap::createCopy(*source)->toString().toStdString(), source->toString().toStdString());
}

TEST(VariantTest, CloneKeepsClassAndValue) {
  P<IVariant> values[] = {CVariantNull::create(), CVariantBoolean::create(true), CVariantInt32::create(3),
                          CVariantInt64::create(-4), CVariantUInt64::create(5), CVariantDouble::create(2.5),
                          CVariantString::create(u"s")};
  for (const P<IVariant>& v : values) {
    P<IVariant> c = v->clone();
    EXPECT_NE(c.get(), v.get());
    // typeid looks at the dynamic type here, since IVariant is polymorphic, so a clone of another
    // class would be noticed even with the same text.
    EXPECT_EQ(typeid(*c), typeid(*v));
    EXPECT_EQ(textOf(c), textOf(v));
  }
}

} // namespace veko::test

namespace veko::test {

namespace {

// Keys of every encoding, some equal in text across encodings.
String mixedKey(int id) {
  // Ids that differ can give equal text in different encodings: 1 and 101 both give "k1", the
  // first as a char string and the second as a wide one. An id divisible by 7 gets a capital K, so
  // 56 starts with "K6" where 6 starts with "k6", which tests case as well.
  std::string base = (id % 7 == 0 ? "K" : "k") + std::to_string(id % 50);
  switch (id % 6) {
  case 0: return String::fromLatin1((base + "\xE9").c_str());
  case 1: return String(base.c_str());
  case 2: return String((base + "\x80").c_str());
  case 3: return String::fromUTF8(base + "\xE2\x82\xAC");
  case 4: return String::fromUTF8(base + "\xF0\x9F\x8E\xB5").toWChar();
  default: return String::fromUTF8(base).toWChar();
  }
}

void expectSameEntries(CVariantMap& map, const std::map<String, P<IVariant>>& reference) {
  // The count is checked first because the loop below indexes the key array once for each
  // reference entry and would otherwise run past its end.
  ASSERT_EQ(map.getCount(), static_cast<int32_t>(reference.size()));
  P<IArray> keys = map.getKeys();
  int32_t i = 0;
  for (const auto& [key, value] : reference) {
    IString* got = castTo<IString>(keys->getAt(i++));
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->equals(*key)) << key.toStdString();
    // Values are compared by address: the map must hold the very object that was set, not an equal
    // one.
    EXPECT_EQ(map.find(key).get(), value.get()) << key.toStdString();
  }
}

} // namespace

// Many keys set and removed in no order: the map answers as an ordered map
// under the strings' own comparison does, however its entries are kept.
TEST(VariantMapTest, ManyKeysKeepTheirOrderAndValues) {
  P<CVariantMap> map = CVariantMap::create();
  std::map<String, P<IVariant>> reference;
  uint32_t seed = 7;
  // A small generator with a fixed seed, so a failing run repeats exactly. The arithmetic wraps
  // modulo 2^32, and the shift drops the low bits, which repeat after short periods. 12000 steps
  // over 3000 ids mean that many keys are set and removed more than once.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 3000; };
  for (int i = 0; i < 12000; ++i) {
    String key = mixedKey(static_cast<int>(next()));
    // Every fifth step removes instead of setting; the key may or may not be present at that time.
    if (i % 5 == 4) {
      map->remove(key);
      reference.erase(key);
      EXPECT_FALSE(map->contains(key));
    } else {
      P<IVariant> value = CVariantInt64::create(i);
      map->set(key, value);
      reference.insert_or_assign(key, value);
    }
  }
  expectSameEntries(*map, reference);
  P<CVariantMap> copy = CVariantMap::createCopy(*map);
  EXPECT_EQ(copy->toString().toStdString(), map->toString().toStdString());
}

// The same text in two encodings is one key: the code page's 0x80 is the
// euro sign.
TEST(VariantMapTest, KeysOfDifferentEncodingsWithTheSameTextAreOne) {
  P<CVariantMap> map = CVariantMap::create();
  map->setInt64(String("\x80"), 1);
  map->setInt64(String(u"\u20ac"), 2);
  map->setInt64(String::fromLatin1("\xE9"), 3);
  map->setInt64(String::fromUTF8("\xC3\xA9"), 4);
  // Four sets leave two entries, because the second of each pair hits the first one's key and
  // replaces its value, leaving 2 and 4.
  EXPECT_EQ(map->getCount(), 2);
  EXPECT_EQ(map->getInt64(String::fromUTF8("\xE2\x82\xAC"), 0), 2);
  EXPECT_EQ(map->getInt64(String(u"\u00e9"), 0), 4);
}

// Members given at once: in any order, the later of a repeated key wins as
// set would make it (the first key's string, the last value).
TEST(VariantMapTest, CreatedFromMembersAsIfSetInTurn) {
  for (int count : {0, 1, 5, 16, 17, 300}) {
    std::vector<CVariantMap::Member> members;
    std::map<String, P<IVariant>> reference;
    for (int i = 0; i < count; ++i) {
      // Taking the id modulo count / 2 + 1 forces repeated keys. For a count of 5 the ids are 0,
      // 1, 2, 0, 1, so the values 3 and 4 replace 0 and 1.
      String key = mixedKey((i * 37) % (count / 2 + 1));
      P<IVariant> value = CVariantInt64::create(i);
      members.push_back({key.ptr(), value, {}});
      // try_emplace leaves an existing key's string alone, and the next line then overwrites the
      // value; together they model "first string, last value".
      reference.try_emplace(key, value);
      reference.find(key)->second = value;
    }
    P<CVariantMap> map = CVariantMap::createFromMembers(members.data(), members.data() + members.size());
    SCOPED_TRACE(count);
    expectSameEntries(*map, reference);
    P<IArray> keys = map->getKeys();
    int32_t i = 0;
    // Compares the string objects themselves, not their text, so the map has to keep the string
    // given first for each repeated key.
    for (const auto& entry : reference) EXPECT_EQ(castTo<IString>(keys->getAt(i++)), entry.first.get());
  }
}

TEST(VariantArrayTest, AddTakesOverAMovedReference) {
  P<CVariantArray> a = CVariantArray::create();
  a->reserve(3);
  P<IVariant> v = CVariantInt64::create(1);
  IVariant* raw = v.get();
  // Moving hands the reference over: the local pointer is empty afterwards and the count stays 1,
  // where a copy would have made it 2.
  a->add(std::move(v));
  EXPECT_FALSE(v);
  EXPECT_EQ(castTo<CVariantInt64>(raw)->getRefCount(), 1);
  a->add(CVariantInt64::create(2));
  // reserve(3) makes room but adds no elements, so the count is 2.
  EXPECT_EQ(a->getCount(), 2);
  EXPECT_EQ(a->get(0).get(), raw);
  try {
    // The index equals the count, the first one that is out of range. The message names the inner
    // CArray and its getAt, since the error comes from there.
    a->get(2);
    FAIL() << "no exception";
  } catch (const CInvalidArgError& e) {
    EXPECT_EQ(e.getMessage().toStdString(),
              "An invalid argument was passed to method 'getAt' of 'object: class veko::CArray object': index 2 out "
              "of range");
  }
}

} // namespace veko::test
