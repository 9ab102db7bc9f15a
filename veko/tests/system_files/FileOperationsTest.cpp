/*
 * Runs the root object's file operations on real files and checks the outcome on disk. A test
 * usually builds paths below its private folder, passes them as URIs from fileURI or folderURI,
 * and then looks at the result with exists, readFile or entriesOf, which do not go through
 * system(). Comparing the whole folder listing shows that a refused, cancelled or failed operation
 * leaves no partial or temporary file behind. CRecordingListener serves both to record progress
 * and to cancel. The rebase table at the end compares URI texts only and needs no files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "SystemFilesSupport.h"
#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/files/IFileSystem.h"
#include "veko/win32/CDiskIOStream.h"

namespace veko::test {

namespace {

using FileOperationsTest = SystemFilesTest;

// Keeps every report; answers false from the report numbered `cancelAt`
// (counting from 1) on.
class CRecordingListener : public CObject, public virtual ICopyProgressListener {
public:
  // The default 0 stands for a listener that never cancels, because onProgress tests for it before
  // comparing counts.
  explicit CRecordingListener(int cancelAt = 0) : cancelAt(cancelAt) {}
  bool onProgress(int64_t done, int64_t total) override {
    // Stored before the answer is worked out, so size() already counts this report. With cancelAt
    // 2 the first report gives 1 < 2 and true, the second gives 2 < 2 and false.
    calls.emplace_back(done, total);
    return cancelAt == 0 || static_cast<int>(calls.size()) < cancelAt;
  }
  std::vector<std::pair<int64_t, int64_t>> calls;

private:
  int cancelAt;
};

// Lists one level only. The iteration order of a directory is unspecified, so the names are sorted
// to make them comparable with a fixed list.
std::vector<std::string> entriesOf(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Returns the message of the Error that the call throws. An exception of another type passes
// through and fails the test, and a call that does not throw gives a marker text that matches none
// of the expected messages.
template <class Error, class Call>
std::string errorText(Call call) {
  try {
    call();
  } catch (const Error& e) {
    return show(e.getMessage());
  }
  return "<no error>";
}

// ---- existence and size ----

TEST_F(FileOperationsTest, ExistenceTestsTellFilesFromFolders) {
  std::string dir = folder("d");
  writeFile(dir + "/f", "12345");
  EXPECT_TRUE(system().fileExists(*fileURI(dir + "/f")));
  EXPECT_FALSE(system().fileExists(*folderURI(dir)));
  EXPECT_FALSE(system().fileExists(*fileURI(dir + "/missing")));
  EXPECT_TRUE(system().folderExists(*folderURI(dir)));
  // The folder is found without a trailing slash in the URI as well, so the answer depends on the
  // disk and not on the form of the URI.
  EXPECT_TRUE(system().folderExists(*fileURI(dir)));
  EXPECT_TRUE(system().folderExists(*fileURI("/")));
  EXPECT_FALSE(system().folderExists(*fileURI(dir + "/f")));
  // The reverse case: a trailing slash alone does not turn a missing path into a folder.
  EXPECT_FALSE(system().folderExists(*fileURI(dir + "/missing/")));
  EXPECT_EQ(5, system().getFileSize(*fileURI(dir + "/f")));
  // A folder has the size 0, while a missing path raises an error, so 0 does not mean that nothing
  // is there.
  EXPECT_EQ(0, system().getFileSize(*folderURI(dir)));
  EXPECT_THROW(system().getFileSize(*fileURI(dir + "/missing")), CFileNotFoundError);
}

TEST_F(FileOperationsTest, AFileNameWithAHashSurvivesTheURIRoundTrip) {
  // Unescaped, '#' would start the fragment and '?' the query, and the path would end early. Both
  // the folder and the file name carry a '#'.
  std::string path = folder("songs #2") + "/01 #1 hit?.mp3";
  writeFile(path, "x");
  P<IURI> uri = fileURI(path);
  // Only parsing the text again shows that toString() escaped these characters; the first URI
  // object could hold the right path without it.
  P<IURI> reparsed = CURI::create(uri->toString());
  EXPECT_FALSE(reparsed->hasFragment()) << show(uri);
  EXPECT_FALSE(reparsed->hasQuery()) << show(uri);
  EXPECT_EQ(path, pathOf(*reparsed));
  EXPECT_TRUE(system().fileExists(*reparsed));
  EXPECT_EQ(1, system().getFileSize(*reparsed));
}

// ---- moves ----

TEST_F(FileOperationsTest, MoveFileTellsTheListenerTwiceAndMoves) {
  std::string dir = folder("m");
  writeFile(dir + "/a", "abc");
  // With 1 every answer is false, beginning with the first report.
  P<CRecordingListener> listener(new CRecordingListener(1), adoptRef);
  system().moveFile(*fileURI(dir + "/a"), *fileURI(dir + "/b"), false, listener.get());
  EXPECT_FALSE(exists(dir + "/a"));
  EXPECT_EQ("abc", readFile(dir + "/b"));
  // The answers do not matter: a move cannot be cancelled.
  std::vector<std::pair<int64_t, int64_t>> expected{{0, 3}, {3, 3}};
  // The source holds 3 bytes, so there is one report before the move with 0 of 3 and one after it
  // with 3 of 3.
  EXPECT_EQ(expected, listener->calls);
}

TEST_F(FileOperationsTest, MoveFileOntoAnExistingFileNeedsOverwrite) {
  std::string dir = folder("m");
  writeFile(dir + "/a", "new");
  writeFile(dir + "/b", "old");
  std::string message =
      errorText<CFileError>([&] { system().moveFile(*fileURI(dir + "/a"), *fileURI(dir + "/b"), false); });
  // This message shows plain paths, whereas those of moveFolder and copyFile show the text of the
  // URIs. 183 is the Win32 code for an existing file, followed here by the POSIX wording.
  EXPECT_EQ("Error moving file '" + dir + "/a' to '" + dir + "/b'. (Code: 183, File exists)", message);
  // A refused move must leave both files as they were.
  EXPECT_EQ("new", readFile(dir + "/a"));
  EXPECT_EQ("old", readFile(dir + "/b"));

  system().moveFile(*fileURI(dir + "/a"), *fileURI(dir + "/b"), true);
  EXPECT_FALSE(exists(dir + "/a"));
  EXPECT_EQ("new", readFile(dir + "/b"));
}

TEST_F(FileOperationsTest, OverwritingMoveReplacesTheDestinationInOneStep) {
  std::string dir = folder("m");
  writeFile(dir + "/a", "new");
  writeFile(dir + "/b", "old");
  // A second name for the old destination: a rename over it leaves this
  // name with the old content, while deleting first and moving would not.
  ASSERT_EQ(0, ::link((dir + "/b").c_str(), (dir + "/old").c_str()));
  // Taken before the move, because the source path is gone afterwards.
  struct stat before;
  ::stat((dir + "/a").c_str(), &before);
  system().moveFile(*fileURI(dir + "/a"), *fileURI(dir + "/b"), true);
  struct stat after;
  ::stat((dir + "/b").c_str(), &after);
  // The same inode under the new name proves that the file itself was renamed and not copied into
  // a new one.
  EXPECT_EQ(before.st_ino, after.st_ino);
  // Both names shared one inode, so writing the new content into the destination in place would
  // show up here as "new".
  EXPECT_EQ("old", readFile(dir + "/old"));
}

TEST_F(FileOperationsTest, MoveFileOfAMissingSourceRaisesFileNotFound) {
  std::string dir = folder("m");
  // The destination is absent and overwriting is allowed, which leaves the missing source as the
  // only reason to fail.
  EXPECT_THROW(system().moveFile(*fileURI(dir + "/none"), *fileURI(dir + "/b"), true), CFileNotFoundError);
}

TEST_F(FileOperationsTest, MoveFolderWithAndWithoutOverwrite) {
  std::string src = folder("src");
  writeFile(src + "/inside", "1");
  std::string dst = folder("dst");
  writeFile(dst + "/old", "2");
  P<IURI> from = folderURI(src);
  P<IURI> to = folderURI(dst);
  std::string message = errorText<CFileError>([&] { system().moveFolder(*from, *to, false); });
  // Unlike the message for files, this one carries no error code.
  EXPECT_EQ("Error moving folder '" + show(from->toString()) + "' to '" + show(to->toString()) + "'.", message);
  EXPECT_EQ(std::vector<std::string>{"old"}, entriesOf(dst));

  system().moveFolder(*from, *to, true);
  EXPECT_FALSE(exists(src));
  // Only the moved entry is left: overwriting replaces the destination folder and does not merge
  // the two.
  EXPECT_EQ(std::vector<std::string>{"inside"}, entriesOf(dst));

  // The folder moved above now lies at `to`, so it serves as the source here. The new name is
  // free, and no overwrite is needed.
  system().moveFolder(*to, *folderURI(root + "/renamed"), false);
  EXPECT_EQ("1", readFile(root + "/renamed/inside"));
}

// ---- copies ----

TEST_F(FileOperationsTest, CopyFileWithAndWithoutOverwrite) {
  std::string dir = folder("c");
  writeFile(dir + "/a", "content");
  writeFile(dir + "/b", "old");
  P<IURI> a = fileURI(dir + "/a");
  P<IURI> b = fileURI(dir + "/b");
  std::string message = errorText<CFileError>([&] { system().copyFile(*a, *b, false); });
  // The message is compared as a whole, so its wording, the quotes and the final full stop are
  // part of the contract.
  EXPECT_EQ("Error copying file '" + show(a->toString()) + "' to '" + show(b->toString()) + "' (The file exists.).",
            message);
  EXPECT_EQ("old", readFile(dir + "/b"));

  system().copyFile(*a, *b, true);
  EXPECT_EQ("content", readFile(dir + "/b"));
  system().copyFile(*a, *fileURI(dir + "/c"), false);
  EXPECT_EQ("content", readFile(dir + "/c"));
  EXPECT_EQ("content", readFile(dir + "/a"));
  // Lists the folder to make sure that neither copy left a helper file next to its result.
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), entriesOf(dir));
}

TEST_F(FileOperationsTest, CopyFileReportsProgress) {
  std::string dir = folder("c");
  writeFile(dir + "/a", std::string(200000, 'x'));
  P<CRecordingListener> listener(new CRecordingListener(), adoptRef);
  system().copyFile(*fileURI(dir + "/a"), *fileURI(dir + "/b"), false, listener.get());
  ASSERT_FALSE(listener->calls.empty());
  // The number of reports is left open; what counts is that the last one has reached the full
  // size.
  EXPECT_EQ(200000, listener->calls.back().first);
  // The total has to be known from the first report on and must not change during the copy.
  for (const auto& call : listener->calls) EXPECT_EQ(200000, call.second);
  EXPECT_EQ(200000u, readFile(dir + "/b").size());
}

TEST_F(FileOperationsTest, ACancelledCopyLeavesNothingAndKeepsTheDestination) {
  std::string dir = folder("c");
  std::string big(300000, 'n');
  writeFile(dir + "/a", big);
  // Cancels once at the first report and once at the second, when the copy is already under way.
  // The second pass needs a copy that reports at least twice: with a single report nothing would
  // be cancelled and "new" would stay.
  for (int cancelAt : {1, 2}) {
    P<CRecordingListener> listener(new CRecordingListener(cancelAt), adoptRef);
    // Cancelling is not an error: copyFile returns normally, and the caller can tell only from its
    // own listener or from the missing file.
    system().copyFile(*fileURI(dir + "/a"), *fileURI(dir + "/new"), false, listener.get());
    EXPECT_EQ((std::vector<std::string>{"a"}), entriesOf(dir)) << "cancelled at report " << cancelAt;
  }
  writeFile(dir + "/old", "keep");
  P<CRecordingListener> listener(new CRecordingListener(2), adoptRef);
  system().copyFile(*fileURI(dir + "/a"), *fileURI(dir + "/old"), true, listener.get());
  // The old content survives a cancel in the middle of the copy, so the destination may not be
  // truncated or written before the copy is complete.
  EXPECT_EQ("keep", readFile(dir + "/old"));
  EXPECT_EQ((std::vector<std::string>{"a", "old"}), entriesOf(dir));
}

TEST_F(FileOperationsTest, AFailedCopyLeavesNoPartialFile) {
  std::string dir = folder("c");
  // A folder cannot be copied as a file.
  EXPECT_THROW(system().copyFile(*fileURI(folder("c/sub")), *fileURI(dir + "/x"), false), CFileError);
  EXPECT_THROW(system().copyFile(*fileURI(dir + "/missing"), *fileURI(dir + "/x"), false), CFileError);
  // "sub" is the folder made above as the faulty source. The destination "x" must not appear in
  // either case.
  EXPECT_EQ((std::vector<std::string>{"sub"}), entriesOf(dir));
}

// ---- deletes and folders ----

TEST_F(FileOperationsTest, RecursiveDeleteRemovesLinksButNotWhatTheyPointTo) {
  std::string outside = folder("outside");
  writeFile(outside + "/precious", "p");
  std::string tree = folder("tree/a/b");
  writeFile(tree + "/f", "f");
  // One link leads to a folder and the other to a file. A delete that followed the first would
  // empty the outside folder and take "precious" with it.
  ASSERT_EQ(0, ::symlink(outside.c_str(), (root + "/tree/a/link").c_str()));
  ASSERT_EQ(0, ::symlink((outside + "/precious").c_str(), (tree + "/filelink").c_str()));
  EXPECT_TRUE(system().deleteFolderRecursive(*folderURI(root + "/tree")));
  EXPECT_FALSE(exists(root + "/tree"));
  EXPECT_EQ("p", readFile(outside + "/precious"));
  // The tree is gone by now, and a missing folder answers false instead of raising an error.
  EXPECT_FALSE(system().deleteFolderRecursive(*folderURI(root + "/tree")));
}

TEST_F(FileOperationsTest, DeletesAnswerFalseForMissingAndEmptyURIs) {
  std::string dir = folder("del");
  writeFile(dir + "/f", "x");
  EXPECT_TRUE(system().deleteFile(*fileURI(dir + "/f")));
  EXPECT_FALSE(system().deleteFile(*fileURI(dir + "/f")));
  // A default-constructed URI names nothing, and the deletes answer false for it just as for a
  // missing path.
  EXPECT_FALSE(system().deleteFile(CURI()));
  EXPECT_FALSE(system().deleteFolder(CURI()));
  EXPECT_FALSE(system().deleteFolderRecursive(CURI()));
  // The folder is empty at this point, as its only file was deleted above.
  EXPECT_TRUE(system().deleteFolder(*folderURI(dir)));
  EXPECT_FALSE(system().deleteFolder(*folderURI(dir)));
}

TEST_F(FileOperationsTest, CreateFoldersMakesEveryLevel) {
  P<IURI> deep = folderURI(root + "/one/two/three");
  system().createFolders(*deep, false);
  EXPECT_TRUE(system().folderExists(*deep));
  // The flag decides what an existing folder means: with false the call is satisfied, with true it
  // raises an error.
  system().createFolders(*deep, false);
  EXPECT_ANY_THROW(system().createFolders(*deep, true));
}

// ---- exclusive access ----

TEST_F(FileOperationsTest, ExclusiveAccessWaitsForOtherStreams) {
  std::string dir = folder("x");
  std::string path = dir + "/held";
  writeFile(path, "x");
  P<IURI> uri = fileURI(path);
  EXPECT_TRUE(system().waitForExclusiveAccess(*uri, 0, 0, true));
  {
    // The holder only reads and shares reading and writing with others, yet its being open is
    // enough to deny exclusive access.
    win32::CDiskIOStream holder(u8(path), win32::ShareReadWrite, win32::OpenExisting, win32::AccessRead, false);
    EXPECT_FALSE(system().waitForExclusiveAccess(*uri, 0, 0, true));
    // This call has to come back by itself: the holder is closed by the end of the block on this
    // same thread, so waiting for it without a limit would hang the test.
    EXPECT_FALSE(system().waitForExclusiveAccess(*uri, -1, 50, false));
  }
  // The holder's destructor has closed the file, and access is free again.
  EXPECT_TRUE(system().waitForExclusiveAccess(*uri, 0, 0, true));
  // The checks themselves must not change the content of the file.
  EXPECT_EQ("x", readFile(path));
}

TEST_F(FileOperationsTest, ExclusiveAccessToAMissingFile) {
  std::string dir = folder("x");
  P<IURI> uri = fileURI(dir + "/missing");
  // The last argument tells whether the file has to exist already: with true a missing file gives
  // false.
  EXPECT_FALSE(system().waitForExclusiveAccess(*uri, 0, 0, true));
  // Made for the test and removed again.
  EXPECT_TRUE(system().waitForExclusiveAccess(*uri, 0, 0, false));
  EXPECT_FALSE(exists(dir + "/missing"));
  // A URI that is no local file gives false and not an error.
  EXPECT_FALSE(system().waitForExclusiveAccess(*CURI::create(u8("http://example.org/a")), 0, 0, true));
}

// ---- local copies and re-basing ----

TEST_F(FileOperationsTest, LocalCopyOfAFileURIIsTheURIItself) {
  // The file a.jpg is never written, so handing back a file URI does not depend on its being
  // there.
  P<IURI> source = fileURI(folder("l") + "/a.jpg");
  P<IURI> copy = system().makeLocalCopy(*folderURI(folder("target")), *source, nullptr);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->equals(*source));
  // Nothing was copied: the source is used where it lies.
  EXPECT_TRUE(entriesOf(root + "/target").empty());
}

// One row of the table. A null `expected` stands for a null result, meaning that the URI cannot be
// re-based.
struct SRebaseCase {
  const char* uri;
  const char* oldBase;
  const char* newBase;
  const char* expected;
};

class RebaseURI : public ::testing::TestWithParam<SRebaseCase> {};

TEST_P(RebaseURI, Rebases) {
  const SRebaseCase& c = GetParam();
  P<IURI> result =
      getSystem()->rebaseURI(*CURI::create(u8(c.uri)), *CURI::create(u8(c.oldBase)), *CURI::create(u8(c.newBase)));
  // Both sides become strings first, since a std::string must not be built from a null pointer;
  // show() uses the same "<null>" text for a null URI.
  EXPECT_EQ(c.expected ? std::string(c.expected) : std::string("<null>"), show(result));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RebaseURI,
    ::testing::Values(SRebaseCase{"file:///old/sub/x.txt", "file:///old/", "file:///new/", "file:///new/sub/x.txt"},
                      SRebaseCase{"file:///other/x.txt", "file:///old/", "file:///new/", nullptr},
                      SRebaseCase{"sub/x.txt", "", "file:///new/", "file:///new/sub/x.txt"},
                      SRebaseCase{"file:///old/x", "file:///old", "file:///new/", nullptr},
                      SRebaseCase{"file:///old/x", "file:///old/", "file:///new", nullptr},
                      SRebaseCase{"", "file:///old/", "file:///new/", nullptr},
                      SRebaseCase{"http://h/a/b:c.mp3", "http://h/a/", "file:///new/", "file:///new/b_3Ac.mp3"},
                      // Dot segments from elsewhere stay below the new base.
                      SRebaseCase{"http://h/a/x/../../../etc", "http://h/a/", "file:///new/", "file:///new/_2E_2E/_2E_2E/etc"}));

} // namespace

} // namespace veko::test
