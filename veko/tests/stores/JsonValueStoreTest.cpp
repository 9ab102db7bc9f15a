/*
 * Checks a key-value store kept as one JSON object in a file, mostly by comparing exact file bytes
 * and values read back. The fixture gives each test its own folder, and open() makes a store on
 * settings.json in it, so opening twice shows what really reached the disk. Changes stay in memory
 * until save() is called; tests that look at the file save first. Refused calls go through
 * messageOf, which turns the expected exception into its text. The later tests cover damaged
 * files, streams, copying into another store and the factory that picks by URI.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/stores/CJsonValueStore.h"
#include "veko/stores/CJsonValueStoreFactory.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace veko::test {

namespace {

class JsonValueStore : public StoreFileTest {
protected:
  JsonValueStore() : StoreFileTest("settings.json") {}
  P<CJsonValueStore> open(int32_t access = ValueStoreRead | ValueStoreWrite) { return makeP<CJsonValueStore>(*uri, access); }
};


// Runs f and returns the message of the E it throws, or "no exception" if it returns normally, so
// one comparison checks both type and text. An exception of another type passes through and fails
// the test.
template <class E, class F>
std::string messageOf(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.getMessage().toStdString();
  }
  return "no exception";
}

} // namespace

TEST_F(JsonValueStore, FileBytesCompactAndIndented) {
  P<CJsonValueStore> store = open();
  // Opening an absent file must not create it; the save that follows writes an empty object.
  EXPECT_FALSE(std::filesystem::exists(path()));
  store->save();
  EXPECT_EQ(fileContent(), "{}");
  store->setInt(s("count"), 3);
  store->setString(s("title"), s("x \"q\"\n\u00e4"));
  // The child works on the parent's document: its change is written when the parent saves, with no
  // save of its own.
  store->getChild(s("window"), ValueStoreRead | ValueStoreWrite)->setBool(s("max"), true);
  // Three changes have been made, yet the file still holds the bytes of the first save.
  EXPECT_EQ(fileContent(), "{}");
  store->save();
  // The quote and the line break are escaped, while the umlaut is written raw as its two UTF-8
  // bytes C3 A4.
  EXPECT_EQ(fileContent(), "{\"count\":3,\"title\":\"x \\\"q\\\"\\n\xC3\xA4\",\"window\":{\"max\":true}}");
  store->setPretty(true);
  store->save();
  // Pretty output indents with tabs, puts a space after each colon and ends without a line break.
  EXPECT_EQ(fileContent(), "{\n\t\"count\": 3,\n\t\"title\": \"x \\\"q\\\"\\n\xC3\xA4\",\n\t\"window\": {\n\t\t\"max\": "
                           "true\n\t}\n}");
  P<CJsonValueStore> again = open();
  EXPECT_EQ(again->getInt(s("count")), 3);
  EXPECT_TRUE(again->getChild(s("window"), ValueStoreRead)->getBool(s("max")));
  // A file that parses is not set aside as damaged.
  EXPECT_FALSE(std::filesystem::exists(path("settings.json.bad")));
}

TEST_F(JsonValueStore, AccessFlags) {
  writeFile("{\"n\":7,\"t\":\"text\",\"c\":{\"v\":1}}");
  P<CJsonValueStore> readOnly = open(ValueStoreRead);
  EXPECT_EQ(readOnly->getInt(s("n")), 7);
  EXPECT_EQ((messageOf<CFileAccessDeniedError>([&] { readOnly->setInt(s("n"), 1); })), "No write access");
  EXPECT_EQ((messageOf<CFileAccessDeniedError>([&] { readOnly->save(); })), "No write access");
  EXPECT_EQ((messageOf<CFileAccessDeniedError>([&] { readOnly->removeValue(s("n")); })), "No write access");
  P<CJsonValueStore> writeOnly = open(ValueStoreWrite);
  EXPECT_EQ((messageOf<CFileAccessDeniedError>([&] { writeOnly->getInt(s("n")); })), "No read access");
  // Without read access getInt and getChild are refused, but getString still answers.
  EXPECT_EQ(writeOnly->getString(s("t")).toStdString(), "text");
  EXPECT_EQ((messageOf<CFileAccessDeniedError>([&] { writeOnly->getChild(s("c"), ValueStoreWrite); })),
            "No read access");
  P<IValueStore> child = readOnly->getChild(s("c"), ValueStoreRead);
  EXPECT_EQ(child->getInt(s("v")), 1);
  EXPECT_EQ((messageOf<CFileAccessDeniedError>([&] { child->setString(s("v"), s("x")); })), "No write access");
  // With read access an absent child gives null. Asking for more would mean creating it, which a
  // read-only store refuses with an error.
  EXPECT_EQ(readOnly->getChild(s("missing"), ValueStoreRead), nullptr);
  EXPECT_EQ((messageOf<CFileAccessDeniedError>([&] { readOnly->getChild(s("missing"), 3); })), "No write access");
  // messageOf returns just the text, so the type name and the URI are checked on the caught
  // object. That this call throws is established above.
  try {
    readOnly->setInt(s("n"), 1);
  } catch (const CFileAccessDeniedError& e) {
    EXPECT_EQ(e.getType().toStdString(), "FileAccessDeniedError");
    ASSERT_NE(e.getURI(), nullptr);
  }
  // A write-only store keeps the members it cannot read when it saves.
  writeOnly->setInt(s("added"), 1);
  writeOnly->save();
  // Members are written sorted by name: "added" comes first although it was set last, and "c"
  // moves ahead of "n".
  EXPECT_EQ(fileContent(), "{\"added\":1,\"c\":{\"v\":1},\"n\":7,\"t\":\"text\"}");
}

TEST_F(JsonValueStore, NumbersBetweenKinds) {
  // big is 2^32, too large for an int but not for an int64. huge is 2^64 - 1, too large for an
  // int64 as well, so it can be read as a double alone.
  writeFile("{\"big\":4294967296,\"max\":2147483647,\"min\":-2147483648,\"huge\":18446744073709551615,"
            "\"d\":2.5,\"s\":\"true\",\"one\":1,\"f\":false}");
  P<CJsonValueStore> store = open();
  // Starts as true so that the false seen below must have been written by getInt.
  bool found = true;
  EXPECT_EQ(store->getInt(s("big"), -1, &found), -1);
  EXPECT_FALSE(found);
  EXPECT_EQ(store->getInt64(s("big")), 4294967296LL);
  EXPECT_EQ(store->getInt(s("max")), 2147483647);
  // Written as a subtraction because 2147483648 by itself does not fit an int.
  EXPECT_EQ(store->getInt(s("min")), -2147483647 - 1);
  EXPECT_EQ(store->getInt64(s("huge"), -3), -3);
  // A double cannot hold 2^64 - 1 exactly; both sides round to 2^64, so they compare equal.
  EXPECT_EQ(store->getDouble(s("huge")), 18446744073709551615.0);
  EXPECT_EQ(store->getDouble(s("d")), 2.5);
  EXPECT_EQ(store->getDouble(s("one"), -1.0, &found), 1.0);
  EXPECT_TRUE(found);
  // A fraction is not cut down to 2; the default comes back.
  EXPECT_EQ(store->getInt(s("d"), -1), -1);
  EXPECT_TRUE(store->getBool(s("s")));
  // The number 1 is no bool, so each call returns its own default. Asking with true and then with
  // false tells this apart from a conversion.
  EXPECT_TRUE(store->getBool(s("one"), true));
  EXPECT_FALSE(store->getBool(s("one"), false));
  EXPECT_FALSE(store->getBool(s("f"), true));
  store->setInt(s("neg"), -5);
  EXPECT_EQ(store->getInt64(s("neg")), -5);
  store->setDouble(s("three"), 3.0);
  store->save();
  store->reload();
  EXPECT_EQ(store->getDouble(s("three")), 3.0);
  // The ".0" keeps the value a floating-point number in the file; written as 3 it would come back
  // as an integer.
  EXPECT_NE(fileContent().find("\"three\":3.0"), std::string::npos);
}

TEST_F(JsonValueStore, NamesChildrenAndRemoval) {
  P<CJsonValueStore> store = open();
  store->setString(s("b"), s("1"));
  store->getChild(s("a"), ValueStoreWrite | ValueStoreRead)->setInt(s("x"), 1);
  store->setBool(s("c"), true);
  // A child is also listed as a value, and names come sorted, not in the order b, a, c in which
  // they were set.
  EXPECT_EQ(namesOf(store->getValueNames()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(namesOf(store->getChildNames()), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(store->hasValue(s("a")));
  EXPECT_TRUE(store->hasChild(s("a")));
  EXPECT_FALSE(store->hasChild(s("b")));
  // Removal goes by name and not by kind: removeValue takes out the child "a", and removeChild
  // below takes out the plain string "b".
  store->removeValue(s("a"));
  EXPECT_FALSE(store->hasValue(s("a")));
  store->removeChild(s("b"));
  EXPECT_EQ(namesOf(store->getValueNames()), (std::vector<std::string>{"c"}));
  EXPECT_EQ((messageOf<CException>([&] { store->storeBinary(s("x"), "ab", 2); })), "Not implemented");
  EXPECT_THROW(store->loadBinary(s("x")), CMethodNotImplementedError);
}

TEST_F(JsonValueStore, DamagedFilesOpenEmptyAndAreKeptAside) {
  // An empty file, valid JSON whose root is no object, two texts cut off half-way and plain text:
  // each must count as damaged.
  for (const char* content : {"", "[1,2]", "{\"a\":", "{\"a\":tru", "not json"}) {
    SCOPED_TRACE(content);
    writeFile(content);
    // Clears the copy left by the previous round, so the one compared below was made by this open.
    std::filesystem::remove(path("settings.json.bad"));
    P<CJsonValueStore> store = open();
    EXPECT_EQ(namesOf(store->getValueNames()).size(), 0u);
    EXPECT_EQ(fileContent("settings.json.bad"), content);
    store->setInt(s("n"), 1);
    store->save();
    EXPECT_EQ(fileContent(), "{\"n\":1}");
  }
}

TEST_F(JsonValueStore, AFailedReloadKeepsTheContent) {
  writeFile("{\"n\":1}");
  P<CJsonValueStore> store = open();
  // The file is damaged after the store has read it, so the reload fails while good content is in
  // memory. That content must survive until a later reload succeeds.
  writeFile("{\"n\":");
  EXPECT_ANY_THROW(store->reload());
  EXPECT_EQ(store->getInt(s("n")), 1);
  writeFile("{\"n\":2}");
  store->reload();
  EXPECT_EQ(store->getInt(s("n")), 2);
}

TEST_F(JsonValueStore, LoadAndStoreThroughStreams) {
  P<CJsonValueStore> store = open();
  P<CMemoryIOStream> in = CMemoryIOStream::create();
  // The text starts with a UTF-8 byte order mark, which load skips and store does not write back.
  const std::string text = "\xEF\xBB\xBF{\"k\":\"v\",\"n\":[1]}";
  in->write(text.data(), static_cast<int32_t>(text.size()));
  // Writing left the position at the end; without the seek, load would find nothing to read.
  in->seek(0);
  store->load(P<IInStream>(in));
  EXPECT_EQ(store->getString(s("k")).toStdString(), "v");
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  store->store(P<IOutStream>(out));
  P<IMemoryBlock> b = out->getMemoryBlock();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->getData()), static_cast<size_t>(b->getSize())),
            "{\"k\":\"v\",\"n\":[1]}");
  // No longer tied to the file: save writes nothing.
  store->save();
  EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(JsonValueStore, AssignToCopiesValuesAndChildren) {
  // The array "arr" and the null "z" are neither plain values nor children, so assignTo leaves
  // them out of the copy.
  writeFile("{\"a\":1,\"arr\":[1],\"b\":\"s\",\"c\":{\"d\":2.5,\"e\":true},\"z\":null}");
  P<CJsonValueStore> from = open();
  P<CJsonValueStore> to = makeP<CJsonValueStore>(*getPathes()->nativePathToURI(String::fromUTF8(path("t.json").string())),
                                                 ValueStoreRead | ValueStoreWrite);
  from->assignTo(P<IValueStore>(to));
  to->save();
  EXPECT_EQ(fileContent("t.json"), "{\"a\":1,\"b\":\"s\",\"c\":{\"d\":2.5,\"e\":true}}");
}

TEST_F(JsonValueStore, FactoryServesJsonFileURIs) {
  CJsonValueStoreFactory factory;
  EXPECT_NE(factory.createValueStore(*uri, ValueStoreRead), nullptr);
  // The extension is matched without regard to case, but it is not enough alone: the http address
  // below also ends in .json and is refused.
  P<IURI> upper = getPathes()->nativePathToURI(String::fromUTF8(path("S.JSON").string()));
  EXPECT_NE(factory.createValueStore(*upper, ValueStoreRead), nullptr);
  P<IURI> xml = getPathes()->nativePathToURI(String::fromUTF8(path("s.xml").string()));
  EXPECT_EQ(factory.createValueStore(*xml, ValueStoreRead), nullptr);
  CURI http(s("http://example.org/s.json"));
  EXPECT_EQ(factory.createValueStore(http, ValueStoreRead), nullptr);
}

} // namespace veko::test
