/*
 * Tests the creation of files and folders under unique names, and the temporary files built on it.
 * A unique name is a prefix, eight upper-case hex digits and a suffix, and it has to be created
 * exclusively, so that neither another thread nor a planted link can share it. Temporary files go
 * to a private folder below $TMPDIR and are put on a list, which deleteTempFiles works through and
 * empties. The tests check names, modes and folder contents directly on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "SystemFilesSupport.h"
#include "veko/errors/CException.h"
#include "veko/win32/TempFile.h"
#include "veko/win32/files/LocalFiles.h"

namespace veko::test {

namespace {

using UniqueFilesTest = SystemFilesTest;

// Uses lstat, so a symbolic link would show its own type and not that of its target.
mode_t modeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(0, ::lstat(path.c_str(), &info)) << path;
  return info.st_mode;
}

std::string nameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

TEST_F(UniqueFilesTest, UniqueFileIsPrefixEightUpperHexDigitsAndSuffixAndNewAndEmpty) {
  std::string dir = folder("unique");
  P<IURI> uri = system().createUniqueFile(*folderURI(dir), u8("a"), u8(".tmp"));
  std::string path = pathOf(*uri);
  EXPECT_EQ(dir, std::filesystem::path(path).parent_path().string());
  EXPECT_TRUE(std::regex_match(nameOf(path), std::regex("a[0-9A-F]{8}\\.tmp"))) << path;
  EXPECT_TRUE(S_ISREG(modeOf(path)));
  // Only the owner may read and write; the mask cuts off the file type bits.
  EXPECT_EQ(0600u, modeOf(path) & 0777);
  EXPECT_EQ("", readFile(path));
}

TEST_F(UniqueFilesTest, UniqueFileMakesAMissingFolderFirst) {
  std::string dir = root + "/made/on/the/way";
  P<IURI> uri = system().createUniqueFile(*folderURI(dir), u8("x"), u8(""));
  EXPECT_TRUE(exists(pathOf(*uri)));
  EXPECT_EQ(dir, std::filesystem::path(pathOf(*uri)).parent_path().string());
}

TEST_F(UniqueFilesTest, ThreadsMakingUniqueFilesInOneFolderNeverShareAName) {
  std::string dir = folder("shared");
  P<IURI> folderUri = folderURI(dir);
  constexpr int Threads = 4;
  constexpr int PerThread = 50;
  // Sized beforehand and with one list per thread, so the threads write without a lock and the
  // outer vector never moves.
  std::vector<std::vector<std::string>> names(Threads);
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < PerThread; ++i) names[t].push_back(pathOf(*system().createUniqueFile(*folderUri, u8("p"), u8(""))));
    });
  }
  for (std::thread& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& list : names) all.insert(list.begin(), list.end());
  // The set drops duplicates, so a name given out twice would make it smaller than the 4 * 50 =
  // 200 calls.
  EXPECT_EQ(static_cast<size_t>(Threads * PerThread), all.size());
  // The folder must hold just as many entries, which rules out leftovers from failed attempts.
  EXPECT_EQ(all.size(), static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {})));
}

// The exclusive creation under every unique name: an existing name or a
// planted symbolic link is never opened.
TEST_F(UniqueFilesTest, NewFileCreationRefusesExistingNamesAndSymbolicLinks) {
  std::string dir = folder("exclusive");
  std::string taken = dir + "/taken";
  writeFile(taken, "keep");
  // The code is returned and not thrown; 183 is the same one moveFile reports for an existing
  // file.
  EXPECT_EQ(183u, win32::createNewFile(taken));
  EXPECT_EQ("keep", readFile(taken));

  std::string target = dir + "/target";
  std::string link = dir + "/link";
  // The target does not exist. An ordinary create would follow the link and make the file there,
  // which the check below would find.
  ASSERT_EQ(0, ::symlink(target.c_str(), link.c_str()));
  EXPECT_NE(0u, win32::createNewFile(link));
  EXPECT_FALSE(exists(target));

  EXPECT_EQ(0u, win32::createNewFile(dir + "/fresh"));
  EXPECT_TRUE(exists(dir + "/fresh"));
}

TEST_F(UniqueFilesTest, AFolderWhereNoNameCanBeMadeGivesUpWithTheLocalisedText) {
  // Every name is too long, whoever runs the test.
  std::string longPrefix(300, 'n');
  try {
    // 300 characters exceed the usual limit of 255 bytes for a name, so trying further digits
    // cannot help, and the call has to end with the system's error text.
    system().createUniqueFile(*folderURI(folder("long")), u8(longPrefix), u8(""));
    FAIL() << "no error";
  } catch (const CError& e) {
    EXPECT_EQ("Error creating unique file name. File name too long", show(e.getMessage()));
  }
}

TEST_F(UniqueFilesTest, UniqueFolderEndsWithASlashAndExists) {
  std::string parent = folder("parent");
  P<IURI> uri = system().createUniqueFolder(*folderURI(parent), u8("dir"), u8(".d"));
  EXPECT_TRUE(uri->isFolder());
  std::string path = pathOf(*uri);
  ASSERT_EQ('/', path.back());
  // With the slash left on, filename() would give an empty name.
  path.pop_back();
  EXPECT_TRUE(std::regex_match(nameOf(path), std::regex("dir[0-9A-F]{8}\\.d"))) << path;
  EXPECT_TRUE(S_ISDIR(modeOf(path)));
}

TEST_F(UniqueFilesTest, TempFolderIsAPrivateFolderInTmpdir) {
  P<IURI> temp = system().getTempFolder();
  ASSERT_TRUE(temp->isFolder()) << show(temp);
  std::string path = pathOf(*temp);
  path.pop_back();
  EXPECT_EQ(root, std::filesystem::path(path).parent_path().string());
  EXPECT_TRUE(S_ISDIR(modeOf(path)));
  // The folder is closed to the group and to others.
  EXPECT_EQ(0700u, modeOf(path) & 0777);

  P<IURI> file = system().createTempFile(u8("pre"), u8(".suf"));
  EXPECT_EQ(path, std::filesystem::path(pathOf(*file)).parent_path().string());
  EXPECT_TRUE(std::regex_match(nameOf(pathOf(*file)), std::regex("pre[0-9A-F]{8}\\.suf")));
  // Takes the file made above off the list again, so that it does not reach the tests that follow.
  system().deleteTempFiles();
}

TEST_F(UniqueFilesTest, TempFolderThatOthersCanWriteIsRefused) {
  // The name of the temporary folder ends with the user id, so it can be predicted and put in
  // place before the first use.
  std::string planted = root + "/brindlex-" + std::to_string(::getuid());
  ASSERT_EQ(0, ::mkdir(planted.c_str(), 0700));
  // A separate step, since the umask would narrow a mode given to mkdir.
  ASSERT_EQ(0, ::chmod(planted.c_str(), 0777));
  EXPECT_THROW(system().getTempFolder(), CError);
  EXPECT_THROW(system().createTempFile(u8("a"), u8("")), CError);
}

TEST_F(UniqueFilesTest, TempFolderThatIsASymbolicLinkIsRefused) {
  std::string elsewhere = folder("elsewhere");
  ::chmod(elsewhere.c_str(), 0700);
  std::string planted = root + "/brindlex-" + std::to_string(::getuid());
  // The folder behind the link belongs to this user and has mode 0700, which leaves the link as
  // the reason for the refusal.
  ASSERT_EQ(0, ::symlink(elsewhere.c_str(), planted.c_str()));
  EXPECT_THROW(system().getTempFolder(), CError);
}

TEST_F(UniqueFilesTest, DeleteTempFilesRemovesTheListedFilesSkipsGoneOnesAndEmptiesTheList) {
  P<IURI> first = system().createTempFile(u8("t"), u8(""));
  P<IURI> second = system().createTempFile(u8("t"), u8(""));
  P<IURI> third = system().createTempFile(u8("t"), u8(""));
  // The middle file is removed by hand, so the check on the third one shows that a missing file
  // does not stop the loop.
  ASSERT_EQ(0, ::unlink(pathOf(*second).c_str()));
  system().deleteTempFiles();
  EXPECT_FALSE(exists(pathOf(*first)));
  EXPECT_FALSE(exists(pathOf(*third)));

  // The list is empty: a file made again under a listed name stays.
  writeFile(pathOf(*first), "new");
  system().deleteTempFiles();
  EXPECT_TRUE(exists(pathOf(*first)));
}

TEST_F(UniqueFilesTest, TempFoldersAreMadeInTheTempFolderAndNotListed) {
  P<IURI> dir = system().createTempFolder(u8("f"), u8(""));
  std::string path = pathOf(*dir);
  // The path ends with a slash: the first parent_path() only removes that, the second goes up to
  // the temporary folder.
  EXPECT_EQ(pathOf(*system().getTempFolder()), std::filesystem::path(path).parent_path().parent_path().string() + "/");
  // Deletes listed files only, so the folder stays.
  system().deleteTempFiles();
  EXPECT_TRUE(exists(path));
}

TEST_F(UniqueFilesTest, ShorthandsBelowTheRootObjectUseItsTempFiles) {
  P<IURI> file = createTempFile(u8("short"), u8(".x"));
  EXPECT_EQ(pathOf(*system().getTempFolder()), std::filesystem::path(pathOf(*file)).parent_path().string() + "/");
  // The first call removes the file; the second finds nothing and answers false.
  EXPECT_TRUE(deleteTempFile(*file));
  EXPECT_FALSE(deleteTempFile(*file));
}

TEST_F(UniqueFilesTest, AUniqueNameWithAHashSurvivesTheURIRoundTrip) {
  std::string dir = folder("hash #1");
  // The suffix holds a literal "%20". If its percent sign were not escaped, reading the URI back
  // would turn it into a blank and name another file.
  P<IURI> uri = system().createUniqueFile(*folderURI(dir), u8("a#b?c"), u8("%20.txt"));
  std::string path = pathOf(*uri);
  EXPECT_EQ(dir, std::filesystem::path(path).parent_path().string());
  EXPECT_EQ(0u, nameOf(path).find("a#b?c"));
  EXPECT_TRUE(exists(path));
  // Through its text and back.
  P<IURI> reparsed = CURI::create(uri->toString());
  EXPECT_EQ(path, pathOf(*reparsed));
  EXPECT_TRUE(system().fileExists(*reparsed));
}

} // namespace

} // namespace veko::test
