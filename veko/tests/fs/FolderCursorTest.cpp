/*
 * Walks real files in a temporary folder with cursors from CFileSystem and checks which entries
 * come out and what each one reports. Wildcard matching is tested by itself against a table, then
 * again through the filter argument of the cursor. A cursor starts before its first entry, so the
 * tests read a name, size or URI only after next() returned true. Folders go in as file URIs and
 * entries are compared as plain paths, which exercises the conversion both ways.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "FsTestSupport.h"
#include "veko/files/IFileObjectCursor.h"
#include "veko/win32/fs/CFileSystem.h"
#include "veko/win32/fs/CFileSystemFolderCursor.h"
#include "veko/win32/fs/FindData.h"

namespace veko::test {
namespace {

using win32::matchesWildcard;

struct WildcardCase {
  const char* name;
  const char* pattern;
  bool matches;
};

TEST(WildcardTest, WindowsPatternRules) {
  // "*.*" also takes names without a dot, "*." takes only those, and an empty pattern takes
  // everything. Case is ignored beyond ASCII too: the bytes C3 84 and C3 A4 are the capital and
  // small A with diaeresis in UTF-8. Each letter in "*a*a*a*" needs a character of its own, so
  // "aaa" fits and "aa" does not.
  const WildcardCase cases[] = {
      {"a.mp3", "*.mp3", true},       {"A.MP3", "*.mp3", true},       {"a.mp3.txt", "*.mp3", false},
      {"b.txt", "*.mp3", false},      {"ab.mp3", "?b.mp3", true},     {"b.mp3", "?b.mp3", false},
      {"song", "*.*", true},          {"song", "*", true},            {"song", "", true},
      {"song", "*.", true},           {"song.mp3", "*.", false},      {"track01.flac", "track*.fl?c", true},
      {"track01.flac", "track*1", false}, {"aaa", "*a*a*a*", true},   {"aa", "*a*a*a*", false},
      {"\xC3\x84rger.mp3", "\xC3\xA4*", true},  {"sub", "s*b", true},
  };
  for (const WildcardCase& c : cases)
    EXPECT_EQ(matchesWildcard(u8(c.name), u8(c.pattern)), c.matches) << c.name << " / " << c.pattern;
}

class FolderCursorTest : public TempFolderTest {
protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // The three bytes written here are the size of 3 that EntryDataAndURIs expects.
    writeFile(at("a.mp3"), "abc");
    writeFile(at("b.txt"), "x");
    ASSERT_EQ(::mkdir(at("sub").c_str(), 0755), 0);
  }

  // Names the cursor walks, each with "/" appended for a folder, sorted.
  std::vector<std::string> walk(const std::string& filter, const std::string& folderPath = "") {
    win32::CFileSystem fs;
    P<IURI> uri = fileURI((folderPath.empty() ? folder : folderPath) + "/");
    P<IFileObjectCursor> cursor = fs.getFolderCursor(*uri, u8(filter));
    std::vector<std::string> names;
    while (cursor->next()) names.push_back(show(cursor->getName()) + (cursor->isFolder() ? "/" : ""));
    // Directory order is not defined, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FolderCursorTest, FilterSelectsEntriesAndDotsNeverAppear) {
  EXPECT_EQ(walk("*.mp3"), (std::vector<std::string>{"a.mp3"}));
  EXPECT_EQ(walk(""), (std::vector<std::string>{"a.mp3", "b.txt", "sub/"}));
  EXPECT_EQ(walk("*.*"), (std::vector<std::string>{"a.mp3", "b.txt", "sub/"}));
  EXPECT_EQ(walk("*.wav"), std::vector<std::string>{});
}

TEST_F(FolderCursorTest, FilterWithSeparatorsDoesNotLeaveTheFolder) {
  writeFile(at("sub/inner.txt"), "x");
  EXPECT_EQ(walk("../*", at("sub")), std::vector<std::string>{});
  EXPECT_EQ(walk("sub/*"), std::vector<std::string>{});
}

TEST_F(FolderCursorTest, MissingFolderOrFileGivesAnEmptyWalk) {
  // Neither case throws: the cursor is created and its first next() returns false.
  EXPECT_EQ(walk("", at("missing")), std::vector<std::string>{});
  EXPECT_EQ(walk("", at("b.txt")), std::vector<std::string>{});
}

TEST_F(FolderCursorTest, EntryDataAndURIs) {
  win32::CFileSystem fs;
  P<IFileObjectCursor> cursor = fs.getFolderCursor(*fileURI(folder), u8("a.mp3"));
  ASSERT_TRUE(cursor->next());
  EXPECT_EQ(cursor->getSize(), 3);
  EXPECT_TRUE(cursor->isFile());
  EXPECT_FALSE(cursor->mayHaveChildren());
  EXPECT_GT(cursor->getLastWriteTime(), 0);
  // A folder URI given without its trailing "/" still names the folder.
  EXPECT_EQ(pathOf(*cursor->getURI()), at("a.mp3"));
  EXPECT_EQ(show(cursor->getTypeName()), "");
  // The file object of the same entry asks the file types (a name or none,
  // by what the system knows of ".mp3"); it must not fail.
  EXPECT_NO_THROW(fs.getFileObject(*cursor->getURI())->getTypeName());
  // The end is stable: asking again after the last entry gives false again.
  EXPECT_FALSE(cursor->next());
  EXPECT_FALSE(cursor->next());
}

TEST_F(FolderCursorTest, NamesWithURICharactersSurviveTheRoundTrip) {
  // Unescaped, "#" and "?" would start a fragment or a query, and "%41" would decode to "A".
  const char* names[] = {"a#b.txt", "c?d.txt", "e%41.txt", "f g.txt", "h:i.txt", "\xC3\xA9t\xC3\xA9.txt"};
  for (const char* name : names) writeFile(at(name), "1");
  win32::CFileSystem fs;
  for (const char* name : names) {
    // The name serves as the filter, so "?" in "c?d.txt" acts as a wildcard here. It still finds
    // the right file because no other name in the folder fits.
    P<IFileObjectCursor> cursor = fs.getFolderCursor(*fileURI(folder + "/"), u8(name));
    ASSERT_TRUE(cursor->next()) << name;
    P<IURI> uri = cursor->getURI();
    EXPECT_EQ(show(uri->getFileName()), name);
    EXPECT_EQ(pathOf(*uri), at(name));
    // Through text and back, as the URI is stored in playlists.
    P<IURI> reparsed = CURI::create(uri->toString());
    EXPECT_EQ(pathOf(*reparsed), at(name)) << show(uri->toString());
    EXPECT_EQ(show(fs.getFileObject(*reparsed)->getName()), name);
  }
}

TEST_F(FolderCursorTest, ChildCursorOfFolderAndRefusalForFile) {
  writeFile(at("sub/inner.txt"), "x");
  win32::CFileSystem fs;
  P<IFileObjectCursor> cursor = fs.getFolderCursor(*fileURI(folder), u8("sub"));
  ASSERT_TRUE(cursor->next());
  // The URI of a folder entry ends in "/", unlike that of a file.
  EXPECT_EQ(pathOf(*cursor->getURI()), at("sub/"));
  P<IFileObjectCursor> child = cursor->getChildCursor();
  // The child cursor does not inherit the filter "sub", which would have hidden inner.txt.
  ASSERT_TRUE(child->next());
  EXPECT_EQ(show(child->getName()), "inner.txt");
  EXPECT_EQ(pathOf(*child->getURI()), at("sub/inner.txt"));

  P<IFileObjectCursor> file = fs.getFolderCursor(*fileURI(folder), u8("b.txt"));
  ASSERT_TRUE(file->next());
  EXPECT_EQ(messageOf<CError>([&] { file->getChildCursor(); }), "The file object is not a folder.");
}

TEST_F(FolderCursorTest, HiddenAndReadOnlyEntries) {
  writeFile(at(".hidden"), "x");
  ASSERT_EQ(::chmod(at("b.txt").c_str(), 0444), 0);
  win32::CFileSystem fs;
  P<IFileObjectCursor> hidden = fs.getFolderCursor(*fileURI(folder), u8(".hidden"));
  ASSERT_TRUE(hidden->next());
  // Comparing the whole value also proves that no other attribute bit is set.
  EXPECT_EQ(hidden->getAttributes(), IFileObject::AttributeHidden);
  P<IFileObjectCursor> readOnly = fs.getFolderCursor(*fileURI(folder), u8("b.txt"));
  ASSERT_TRUE(readOnly->next());
  EXPECT_EQ(readOnly->getAttributes(), IFileObject::AttributeReadOnly);
}

} // namespace
} // namespace veko::test
