/*
 * Checks a store that keeps values as attributes and children as elements of an XML file. It
 * writes the file as part of each change, without a save call, so the tests make a change and
 * compare the bytes, or open a second store on the same file and read back. Names that XML does
 * not allow are escaped on the way in and restored on the way out. Further tests cover damaged
 * files, reloads that fail, child stores that outlive a reload, and the temporary files that saves
 * use.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/stores/CXmlValueStore.h"
#include "veko/streams/IInStream.h"
#include "veko/streams/IOutStream.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"

namespace veko::test {

namespace {

// The UTF-8 byte order mark, which the store puts at the start of the files it writes.
const std::string Mark = "\xEF\xBB\xBF";

class XmlValueStore : public StoreFileTest {
protected:
  XmlValueStore() : StoreFileTest("settings.xml") {}
  P<CXmlValueStore> open(int32_t access = ValueStoreRead | ValueStoreWrite) { return makeP<CXmlValueStore>(*uri, access); }
};


} // namespace

TEST_F(XmlValueStore, NewStoreWritesNothingUntilTheFirstChange) {
  P<CXmlValueStore> store = open();
  EXPECT_FALSE(std::filesystem::exists(path()));
  // The text form has no byte order mark; the file compared below does.
  EXPECT_EQ(store->toXmlText(), "<valuestore />\n");
  store->setInt(s("count"), 3);
  EXPECT_EQ(fileContent(), Mark + "<valuestore count=\"3\" />\n");
}

TEST_F(XmlValueStore, FileBytesWithValuesAndChildren) {
  P<CXmlValueStore> store = open();
  store->setString(s("title"), s("x y"));
  store->setInt(s("count"), 3);
  store->getChild(s("window"), ValueStoreRead | ValueStoreWrite)->setBool(s("max"), true);
  // Attributes keep the order in which they were set, so title stays ahead of count. The change
  // made through the child has written the whole file.
  EXPECT_EQ(fileContent(), Mark + "<valuestore title=\"x y\" count=\"3\">\n\t<window max=\"true\" />\n</valuestore>\n");
  // No temporary file may be left beside the store after its saves.
  for (auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename(), "settings.xml");
  }
}

TEST_F(XmlValueStore, ValuesReadBackTyped) {
  P<CXmlValueStore> store = open();
  store->setInt64(s("big"), -9000000000LL);
  store->setDouble(s("tenth"), 0.1);
  // Seven digits, one more than a default stream prints, so a rounded form such as 1.23457e+06
  // would be noticed.
  store->setDouble(s("million"), 1234567.0);
  store->setBool(s("no"), false);
  const uint8_t bytes[] = {0, 1, 2, 250};
  store->storeBinary(s("blob"), bytes, 4);
  store->setString(s("empty"), s(""));
  store->setString(s("word"), s("True"));

  P<CXmlValueStore> again = open();
  bool found = false;
  EXPECT_EQ(again->getInt64(s("big"), 0, &found), -9000000000LL);
  EXPECT_TRUE(found);
  EXPECT_EQ(again->getString(s("tenth"), String(), nullptr).toStdString(), "0.1");
  EXPECT_EQ(again->getString(s("million"), String(), nullptr).toStdString(), "1234567");
  EXPECT_EQ(again->getDouble(s("million"), 0, nullptr), 1234567.0);
  EXPECT_FALSE(again->getBool(s("no"), true, nullptr));
  // Case matters: "True" does not read as true. As the value is present, the default of true is
  // not used either.
  EXPECT_FALSE(again->getBool(s("word"), true, nullptr));
  // An empty value is still present, so numbers read from it as 0 and not as the default 7. Text
  // that is no number raises a parse error, as the last check shows.
  EXPECT_EQ(again->getInt(s("empty"), 7, nullptr), 0);
  EXPECT_EQ(again->getDouble(s("empty"), 7, nullptr), 0.0);
  EXPECT_EQ(again->getInt(s("missing"), 7, &found), 7);
  EXPECT_FALSE(found);
  EXPECT_EQ(again->getDouble(s("missing"), 1234567.0, nullptr), 1234567.0);
  P<IMemoryBlock> blob = again->loadBinary(s("blob"), nullptr, &found);
  ASSERT_TRUE(blob);
  ASSERT_EQ(blob->getSize(), 4);
  EXPECT_EQ(blob->getData()[3], 250);
  EXPECT_FALSE(again->loadBinary(s("empty"), nullptr, nullptr));
  EXPECT_THROW(again->getInt(s("word"), 0, nullptr), CParseError);
}

// A character that XML names do not allow becomes its decimal code, so a space is __32__. A name
// that cannot begin an XML name gets __L__ in front. Where a name already holds text that looks
// like an escape, its first underscore is escaped: a__L__b becomes a, __95__, _L__b. my__var needs
// nothing, since __var is no escape.
TEST_F(XmlValueStore, NamesAreEscapedReversibly) {
  // The umlaut and the digit after it are separate literals because a hex escape would otherwise
  // take in the 1.
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"1st try", "__L__1st__32__try"},
      {"-x", "__L__-x"},
      {"plain", "plain"},
      {"a__L__b", "a__95___L__b"},
      {"a__32__b", "a__95___32__b"},
      {"a<b>&\"'", "a__60__b__62____38____34____39__"},
      {"", "__L__"},
      {".dot", "__L__.dot"},
      {"ns:name", "ns:name"},
      {"\xC3\xA4" "1", "\xC3\xA4" "1"},
      {"x\xC3\x97y", "x__215__y"},
      {"my__var", "my__var"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CXmlValueStore::escapeKey(s(c.name)).toStdString(), c.key) << c.name;
    EXPECT_EQ(CXmlValueStore::unescapeKey(s(c.key)).toStdString(), c.name) << c.key;
  }
  P<CXmlValueStore> store = open();
  // Each name stores its own key as its value, so two names mixed up would show as a wrong value
  // below.
  for (const Case& c : cases) store->setString(s(c.name), s(c.key));
  P<CXmlValueStore> again = open();
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.name);
  EXPECT_EQ(namesOf(again->getValueNames()), expected);
  for (const Case& c : cases) EXPECT_EQ(again->getString(s(c.name), String(), nullptr).toStdString(), c.key);
}

// A file may hold keys we would write otherwise ("__32__sp" reads as
// " sp", which we would store as "__L____32__sp"): each name listed reads
// its value and child, and a change goes to the key that is there.
TEST_F(XmlValueStore, KeysWrittenOtherwiseReadAsTheyAreListed) {
  // __L__ adds nothing to the name wherever it stands, so a__L__b reads as "ab", and leading zeros
  // in a code are ignored, so __0032__x reads as " x".
  writeFile(Mark + "<valuestore __32__sp=\"1\" __L__sp=\"2\" a__L__b=\"3\" __0032__x=\"4\">"
                   "<__32__kid n=\"5\" /></valuestore>\n");
  P<CXmlValueStore> store = open();
  struct Case {
    const char* name;
    const char* value;
  } cases[] = {{" sp", "1"}, {"sp", "2"}, {"ab", "3"}, {" x", "4"}};
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.name);
  EXPECT_EQ(namesOf(store->getValueNames()), expected);
  for (const Case& c : cases) {
    EXPECT_TRUE(store->hasValue(s(c.name))) << c.name;
    EXPECT_EQ(store->getString(s(c.name), String(), nullptr).toStdString(), c.value) << c.name;
  }
  EXPECT_EQ(namesOf(store->getChildNames()), std::vector<std::string>{" kid"});
  ASSERT_TRUE(store->hasChild(s(" kid")));
  P<IValueStore> kid = store->getChild(s(" kid"), ValueStoreRead);
  ASSERT_TRUE(kid);
  EXPECT_EQ(kid->getInt(s("n"), 0, nullptr), 5);
  // The value must change under __32__sp; writing the usual key would leave two attributes with
  // the same name.
  store->setString(s(" sp"), s("9"));
  store->removeValue(s("sp"));
  store->removeChild(s(" kid"));
  EXPECT_EQ(fileContent(), Mark + "<valuestore __32__sp=\"9\" a__L__b=\"3\" __0032__x=\"4\" />\n");
}

TEST_F(XmlValueStore, ChildrenAreFoundCreatedAndRemoved) {
  P<CXmlValueStore> store = open();
  // With read access alone an absent child is not created, and the file stays absent too.
  EXPECT_FALSE(store->getChild(s("missing"), ValueStoreRead));
  EXPECT_FALSE(std::filesystem::exists(path()));
  // Write access creates the child at once, and the file is written although the child is still
  // empty.
  P<IValueStore> child = store->getChild(s("my child"), ValueStoreWrite);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->getAccess(), ValueStoreWrite);
  EXPECT_EQ(fileContent(), Mark + "<valuestore>\n\t<my__32__child />\n</valuestore>\n");
  child->getChild(s("deeper"), 3)->setInt(s("n"), 1);
  EXPECT_TRUE(store->hasChild(s("my child")));
  EXPECT_EQ(namesOf(store->getChildNames()), std::vector<std::string>{"my child"});

  std::string before = fileContent();
  // Removing what is not there changes nothing and raises nothing.
  store->removeChild(s("nothing"));
  EXPECT_EQ(fileContent(), before);
  store->removeChild(s("my child"));
  EXPECT_EQ(fileContent(), Mark + "<valuestore />\n");
  store->setInt(s("v"), 1);
  store->removeValue(s("v"));
  store->removeValue(s("absent"));
  EXPECT_FALSE(store->hasValue(s("v")));
  EXPECT_EQ(fileContent(), Mark + "<valuestore />\n");
}

TEST_F(XmlValueStore, ForeignRootIsKeptAndNotImplementedOperationsSaySo) {
  writeFile(Mark + "<?xml version=\"1.0\"?>\n<!--c--><settings a=\"1\" />\n");
  P<CXmlValueStore> store = open();
  EXPECT_EQ(store->getInt(s("a"), 0, nullptr), 1);
  store->setInt(s("b"), 2);
  // The root keeps its foreign name "settings", while the XML declaration and the comment are gone
  // once the store writes the file.
  EXPECT_EQ(fileContent(), Mark + "<settings a=\"1\" b=\"2\" />\n");
  // Null arguments will do, because these calls throw without using them.
  EXPECT_THROW(store->load(nullptr), CMethodNotImplementedError);
  EXPECT_THROW(store->store(nullptr), CMethodNotImplementedError);
  EXPECT_THROW(store->assignTo(nullptr), CMethodNotImplementedError);
  EXPECT_THROW(store->storeBinary(s("x"), P<IMemoryBlock>()), CMethodNotImplementedError);
  try {
    store->assignTo(nullptr);
  } catch (const CMethodNotImplementedError& e) {
    EXPECT_EQ(e.getMethod().toStdString(), "CXmlValueStore::assignTo");
  }
}

TEST_F(XmlValueStore, DamagedFilesOpenEmptyAndAreKeptAside) {
  // An empty file, a root that is never closed, and text that is no XML. The second holds a="1",
  // which must not be taken over from the broken document.
  for (const std::string& damaged : {std::string(), std::string("<valuestore a=\"1\">"), std::string("garbage")}) {
    writeFile(damaged);
    P<CXmlValueStore> store = open();
    EXPECT_FALSE(store->hasValue(s("a")));
    EXPECT_EQ(fileContent("settings.xml.bad"), damaged);
    // The damaged file was moved aside, not copied, so settings.xml is absent until the next
    // change writes it.
    EXPECT_FALSE(std::filesystem::exists(path()));
    store->setInt(s("a"), 5);
    EXPECT_EQ(fileContent(), Mark + "<valuestore a=\"5\" />\n");
  }
}

TEST_F(XmlValueStore, FailedReloadKeepsTheOldContent) {
  P<CXmlValueStore> store = open();
  store->setInt(s("a"), 1);
  // Replaces the file behind the store's back; the store sees b only after the reload.
  writeFile(Mark + "<valuestore b=\"2\" />");
  P<IValueStore> child = store->getChild(s("c"), ValueStoreRead);
  EXPECT_FALSE(child);
  store->reload();
  EXPECT_EQ(store->getInt(s("b"), 0, nullptr), 2);
  // Taken after the good reload, this child belongs to the document that the failed reload below
  // must keep.
  P<IValueStore> stale = store->getChild(s("c"), 3);
  writeFile("<broken");
  try {
    store->reload();
    ADD_FAILURE() << "no error";
  } catch (const CParseError& e) {
    // rfind with position 0 tests for a prefix, which leaves the line number and the rest of the
    // message open.
    EXPECT_EQ(e.getMessage().toStdString().rfind("XML Parse Error in file 'settings.xml', line ", 0), 0u);
  }
  EXPECT_EQ(store->getInt(s("b"), 0, nullptr), 2);
  EXPECT_EQ(fileContent("settings.xml.bad"), "<broken");
  // The failed reload left the document in place, so the child still works, and its change writes
  // settings.xml again.
  EXPECT_NO_THROW(stale->setInt(s("x"), 1));
  writeFile(Mark + "<valuestore />");
  store->reload();
  // A reload that succeeds replaces the document. The child belonged to the old one and now
  // refuses changes.
  EXPECT_THROW(stale->setInt(s("x"), 1), CInvalidObjectStateError);
}

TEST_F(XmlValueStore, ACutUTF8SequenceAtTheEndIsADamagedFile) {
  // DF begins a two-byte sequence, but the file ends before the second byte.
  writeFile("<?xml><valuestore>\xDF");
  P<CXmlValueStore> store = open();
  EXPECT_FALSE(store->hasValue(s("a")));
  EXPECT_EQ(fileContent("settings.xml.bad"), "<?xml><valuestore>\xDF");
  writeFile("<valuestore a=\"\xC3\" />");
  // C3 also needs a second byte, but a quote follows. The value becomes the replacement character
  // U+FFFD, and the quote still closes the attribute.
  EXPECT_EQ(open()->getString(s("a"), String(), nullptr).toStdString(), "\xEF\xBF\xBD");
}

// A save killed half-way leaves "settings.xml.tmp<pid>-<n>"; the next save
// of any process removes those of processes that have ended.
TEST_F(XmlValueStore, SavesRemoveTheTemporaryFilesOfEndedProcesses) {
  // The child ends at once and waitpid collects it, which gives a process number that no longer
  // belongs to a running process. _exit leaves without running the exit handlers inherited from
  // the test.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  std::string dead = "settings.xml.tmp" + std::to_string(child) + "-7";
  // Process 1 is running, so its file must stay. The name with "x" below has no process number and
  // must stay as well.
  std::string living = "settings.xml.tmp1-7";
  writeFile("partial", dead.c_str());
  writeFile("partial", living.c_str());
  writeFile("mine", "settings.xml.tmpx-1");
  open()->setInt(s("a"), 1);
  EXPECT_FALSE(std::filesystem::exists(path(dead.c_str())));
  EXPECT_TRUE(std::filesystem::exists(path(living.c_str())));
  EXPECT_TRUE(std::filesystem::exists(path("settings.xml.tmpx-1")));
  size_t files = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  // The store file, the file of process 1 and the one with "x".
  EXPECT_EQ(files, 3u);
  // A new file gets the mode creating it gives, whatever the temporary had.
  mode_t old = ::umask(027);
  // The file has to go first, so that the save creates a new one under the changed umask.
  std::filesystem::remove(path());
  open()->setInt(s("b"), 2);
  ::umask(old);
  struct stat info {};
  ASSERT_EQ(::stat(path().c_str(), &info), 0);
  // 0666 without the bits of 027 leaves 0640.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

} // namespace veko::test
