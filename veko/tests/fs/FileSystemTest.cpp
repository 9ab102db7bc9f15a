/*
 * Exercises CFileSystem on real files in a temporary folder: copying with progress and cancelling,
 * deleting for good or into the trash, creating folders and reading file information. The tests
 * look at the return value or error text and then at the disk, because a refused, failed or
 * cancelled operation must leave earlier files unchanged and no partial ones behind. In deletions,
 * false means there was nothing to delete, while an entry that cannot be deleted raises an error.
 * Trash tests first move XDG_DATA_HOME into the temporary folder, so the user's own trash is not
 * touched.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "FsTestSupport.h"
#include "veko/containers/IConstArray.h"
#include "veko/files/IFileInformation.h"
#include "veko/files/IFileTimes.h"
#include "veko/streams/IStreamFactory.h"
#include "veko/values/CVersion.h"
#include "veko/win32/fs/CFileSystem.h"

namespace veko::test {
namespace {

// Gives each test a file system of its own next to the temporary folder.
class FileSystemTest : public TempFolderTest {
protected:
  win32::CFileSystem fs;
};

// Answers true a given number of times, then false; counts its calls.
class StopAfter : public CObject, public virtual ICopyProgressListener {
public:
  explicit StopAfter(int calls) : left(calls) {}
  bool onProgress(int64_t done, int64_t total) override {
    ++calls;
    lastDone = done;
    lastTotal = total;
    // Compares before counting down: StopAfter(1) answers true once and false on the second call,
    // StopAfter(0) false at once.
    return left-- > 0;
  }
  int left;
  int calls = 0;
  int64_t lastDone = -1;
  int64_t lastTotal = -1;
};

// The scheme is matched without regard to case, and a relative URI, which has no scheme, is not
// supported. Only the shell scheme counts as virtual.
TEST_F(FileSystemTest, HandlesFileAndShellURIsOnly) {
  EXPECT_TRUE(fs.supportsURI(*CURI::create(u8("FILE:///tmp/x"))));
  EXPECT_TRUE(fs.supportsURI(*CURI::create(u8("shellid:/"))));
  EXPECT_FALSE(fs.supportsURI(*CURI::create(u8("relative/x"))));
  EXPECT_FALSE(fs.supportsURI(*CURI::create(u8("http://host/x"))));
  EXPECT_FALSE(fs.isVirtual(*CURI::create(u8("file:///tmp/x"))));
  EXPECT_TRUE(fs.isVirtual(*CURI::create(u8("shellid:/"))));
  EXPECT_EQ(fs.getStreamFactory(*uriAt("x")), nullptr);
  P<IURI> icon = fs.getIconURI();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(show(icon->getScheme()), "embeddedresourceicon");
  P<IConstArray> roots = fs.getRootURIs();
  ASSERT_EQ(roots->getCount(), 1);
  EXPECT_EQ(show(const_cast<IBase*>(roots->getAt(0))->toString()), "shellid:/");
}

TEST_F(FileSystemTest, CopyWithAndWithoutOverwrite) {
  writeFile(at("a.txt"), "new");
  writeFile(at("b.txt"), "old");
  P<IURI> a = uriAt("a.txt"), b = uriAt("b.txt");
  std::string message = messageOf<CFileError>([&] { fs.copyFile(*a, *b, false, nullptr); });
  EXPECT_EQ(message, "Error copying file '" + show(a->toString()) + "' to '" + show(b->toString()) +
                         "' (The file exists.).");
  // The refused copy must not have touched the destination.
  EXPECT_EQ(readFile(at("b.txt")), "old");

  fs.copyFile(*a, *b, true, nullptr);
  EXPECT_EQ(readFile(at("b.txt")), "new");
  fs.copyFile(*a, *uriAt("c.txt"), false, nullptr);
  EXPECT_EQ(readFile(at("c.txt")), "new");
  // The full listing also shows that no temporary file of the copy is left over.
  EXPECT_EQ(listFolder(folder), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(FileSystemTest, CopyReportsProgressToTheEnd) {
  std::string content(200000, 'x');
  writeFile(at("big.bin"), content);
  auto listener = makeP<StopAfter>(INT_MAX);
  fs.copyFile(*uriAt("big.bin"), *uriAt("copy.bin"), false, listener.get());
  EXPECT_EQ(readFile(at("copy.bin")), content);
  // At least two reports are needed for the cancel test, which stops on the second one.
  EXPECT_GE(listener->calls, 2);
  // The last report must name the full size, so a progress display ends at 100 percent.
  EXPECT_EQ(listener->lastDone, 200000);
  EXPECT_EQ(listener->lastTotal, 200000);
}

// Cancelling is not an error: copyFile returns normally, and only the disk shows that nothing was
// copied.
TEST_F(FileSystemTest, CancelledCopyLeavesNothingBehind) {
  writeFile(at("big.bin"), std::string(200000, 'x'));
  writeFile(at("kept.bin"), "old");
  // 0 cancels at the first report, 1 at the second, when the copy may already have written data.
  for (int allowed : {0, 1}) {
    auto listener = makeP<StopAfter>(allowed);
    fs.copyFile(*uriAt("big.bin"), *uriAt("copy.bin"), false, listener.get());
    EXPECT_FALSE(exists(at("copy.bin"))) << allowed;
    // An overwriting copy that is cancelled keeps the old destination.
    auto second = makeP<StopAfter>(allowed);
    fs.copyFile(*uriAt("big.bin"), *uriAt("kept.bin"), true, second.get());
    EXPECT_EQ(readFile(at("kept.bin")), "old") << allowed;
  }
  // Rules out leftovers under other names too, after all four cancelled copies.
  EXPECT_EQ(listFolder(folder), (std::vector<std::string>{"big.bin", "kept.bin"}));
}

TEST_F(FileSystemTest, FailedCopyLeavesNoPartialFile) {
  P<IURI> missing = uriAt("missing.txt");
  std::string message = messageOf<CFileError>([&] { fs.copyFile(*missing, *uriAt("to.txt"), true, nullptr); });
  EXPECT_NE(message.find("(No such file or directory)."), std::string::npos) << message;
  // The source is missing, so not even an empty destination may be created.
  EXPECT_EQ(listFolder(folder), std::vector<std::string>{});
}

// Three different refusals: a destination ending in a slash and an empty source are invalid
// arguments, while a shell source is a case that is not implemented.
TEST_F(FileSystemTest, CopyRefusesFoldersAndForeignSchemes) {
  writeFile(at("a.txt"), "x");
  EXPECT_THROW(fs.copyFile(*uriAt("a.txt"), *fileURI(folder + "/"), true, nullptr), CInvalidArgError);
  EXPECT_THROW(fs.copyFile(*CURI::create(u8("")), *uriAt("b.txt"), true, nullptr), CInvalidArgError);
  EXPECT_THROW(fs.copyFile(*CURI::create(u8("shellid:/00")), *uriAt("b.txt"), true, nullptr),
               CMethodNotImplementedError);
}

TEST_F(FileSystemTest, DeleteFile) {
  writeFile(at("ro.txt"), "x");
  // On POSIX systems removing an entry needs write permission on its folder, not on the file, so a
  // read-only file can be deleted.
  ASSERT_EQ(::chmod(at("ro.txt").c_str(), 0444), 0);
  EXPECT_TRUE(fs.deleteFile(*uriAt("ro.txt"), false));
  EXPECT_FALSE(exists(at("ro.txt")));
  // The second deletion finds nothing and answers false; a missing parent folder and URIs that
  // name no file do the same.
  EXPECT_FALSE(fs.deleteFile(*uriAt("ro.txt"), false));
  EXPECT_FALSE(fs.deleteFile(*uriAt("missing/x.txt"), false));
  EXPECT_FALSE(fs.deleteFile(*CURI::create(u8("shellid:/")), false));
  EXPECT_FALSE(fs.deleteFile(*CURI::create(u8("")), false));
  ASSERT_EQ(::mkdir(at("dir").c_str(), 0755), 0);
  // A folder is not a missing file, so this raises an error, and the folder must survive it.
  EXPECT_NE(messageOf<CError>([&] { fs.deleteFile(*uriAt("dir"), false); }).find("Error deleting the file '"),
            std::string::npos);
  EXPECT_TRUE(exists(at("dir")));
}

TEST_F(FileSystemTest, DeleteFolderOnlyWhenEmptyAndRecursiveDeleteOfTheTree) {
  ASSERT_EQ(::mkdir(at("tree").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(at("tree/sub").c_str(), 0755), 0);
  writeFile(at("tree/sub/a.txt"), "x");
  writeFile(at("tree/b.txt"), "x");
  // The plain deletion refuses a folder that still has content and removes nothing, so the
  // recursive one below finds the whole tree.
  EXPECT_EQ(messageOf<CError>([&] { fs.deleteFolder(*fileURI(at("tree") + "/"), false); }),
            "Error deleting the folder '" + at("tree") + "/' (Directory not empty).");
  EXPECT_TRUE(fs.deleteFolderRecursive(*fileURI(at("tree") + "/"), false));
  EXPECT_FALSE(exists(at("tree")));
  // Both ways of deleting answer false once the tree is gone.
  EXPECT_FALSE(fs.deleteFolderRecursive(*fileURI(at("tree") + "/"), false));
  EXPECT_FALSE(fs.deleteFolder(*uriAt("tree"), false));
  ASSERT_EQ(::mkdir(at("empty").c_str(), 0755), 0);
  EXPECT_TRUE(fs.deleteFolder(*uriAt("empty"), false));
  EXPECT_FALSE(fs.deleteFolderRecursive(*CURI::create(u8("shellid:/")), false));
}

// Links inside the tree must be removed as links. Following them would delete files elsewhere that
// merely happen to be linked.
TEST_F(FileSystemTest, RecursiveDeleteNeverFollowsLinksOutOfTheTree) {
  ASSERT_EQ(::mkdir(at("outside").c_str(), 0755), 0);
  writeFile(at("outside/keep.txt"), "keep");
  writeFile(at("lonely.txt"), "keep");
  ASSERT_EQ(::mkdir(at("tree").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(at("outside").c_str(), at("tree/folder-link").c_str()), 0);
  ASSERT_EQ(::symlink(at("lonely.txt").c_str(), at("tree/file-link").c_str()), 0);
  EXPECT_TRUE(fs.deleteFolderRecursive(*fileURI(at("tree") + "/"), false));
  EXPECT_FALSE(exists(at("tree")));
  EXPECT_EQ(readFile(at("outside/keep.txt")), "keep");
  EXPECT_EQ(readFile(at("lonely.txt")), "keep");

  // A tree given as a link loses only the link.
  ASSERT_EQ(::symlink(at("outside").c_str(), at("alias").c_str()), 0);
  // A path with a trailing slash normally resolves the link to its target, so the deletion has to
  // deal with the slash before it looks at the entry.
  EXPECT_TRUE(fs.deleteFolderRecursive(*fileURI(at("alias") + "/"), false));
  EXPECT_FALSE(exists(at("alias")));
  EXPECT_EQ(readFile(at("outside/keep.txt")), "keep");
}

// Redirects the trash into the temporary folder through XDG_DATA_HOME and puts the variable back
// afterwards.
class TrashTest : public FileSystemTest {
protected:
  void SetUp() override {
    // The base class creates the folder that the following lines use, so it goes first.
    FileSystemTest::SetUp();
    // Resolves links in the temporary path, because the trash record is compared with the folder's
    // text. realpath allocates the result, hence the free once it is copied.
    char* real = ::realpath(folder.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    folder = real;
    std::free(real);
    const char* old = std::getenv("XDG_DATA_HOME");
    hadData = old != nullptr;
    // Copied before setenv, after which the pointer from getenv may no longer be valid.
    if (old) oldData = old;
    ::setenv("XDG_DATA_HOME", at("data").c_str(), 1);
  }
  void TearDown() override {
    // hadData separates a variable that was unset from one that was empty, which oldData alone
    // could not do.
    if (hadData) ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    FileSystemTest::TearDown();
  }
  // The trash keeps the entries under files and their records under info.
  std::string trash(const std::string& name) const { return at("data/Trash/" + name); }

  bool hadData = false;
  std::string oldData;
};

TEST_F(TrashTest, DeletedFileGoesToTheTrashWithItsRecord) {
  writeFile(at("a b#.txt"), "first");
  EXPECT_TRUE(fs.deleteFile(*uriAt("a b#.txt"), true));
  EXPECT_FALSE(exists(at("a b#.txt")));
  EXPECT_EQ(readFile(trash("files/a b#.txt")), "first");
  std::string record = readFile(trash("info/a b#.txt.trashinfo"));
  // Finding the text at position 0 makes this a test of the beginning. The path is
  // percent-encoded, with "a b#.txt" becoming "a%20b%23.txt", while the slashes stay as they are.
  EXPECT_EQ(record.rfind("[Trash Info]\nPath=" + folder + "/a%20b%23.txt\nDeletionDate=", 0), 0u) << record;
  // "DeletionDate=" has 13 characters, a time such as 2001-02-03T04:05:06 has 19, and the line
  // break adds 1, so nothing may follow the date.
  EXPECT_EQ(record.size(), record.find("DeletionDate=") + 13 + 19 + 1) << record;

  // A second entry of the same name gets a name of its own.
  writeFile(at("a b#.txt"), "second");
  EXPECT_TRUE(fs.deleteFile(*uriAt("a b#.txt"), true));
  EXPECT_EQ(readFile(trash("files/a b#.txt")), "first");
  // The number goes after the whole name, extension included, and the record carries the same new
  // name so the two stay paired.
  EXPECT_EQ(readFile(trash("files/a b#.txt.2")), "second");
  EXPECT_TRUE(exists(trash("info/a b#.txt.2.trashinfo")));
}

TEST_F(TrashTest, FoldersGoWholeAndMissingEntriesAreNoError) {
  ASSERT_EQ(::mkdir(at("album").c_str(), 0755), 0);
  writeFile(at("album/track.mp3"), "x");
  EXPECT_TRUE(fs.deleteFolderRecursive(*fileURI(at("album") + "/"), true));
  EXPECT_FALSE(exists(at("album")));
  // The folder is moved with its content under one entry; the track gets no entry of its own.
  EXPECT_EQ(readFile(trash("files/album/track.mp3")), "x");
  EXPECT_FALSE(fs.deleteFile(*uriAt("missing.txt"), true));
  EXPECT_FALSE(fs.deleteFile(*CURI::create(u8("shellid:/")), true));
}

// The flag decides about a folder that is already there: false accepts it, true makes it an error.
// Missing levels in between are created along the way.
TEST_F(FileSystemTest, CreateFolderLevelsAndExistingFolders) {
  P<IURI> deep = uriAt("one/two/three");
  EXPECT_TRUE(fs.createFolder(*deep, false));
  struct stat info;
  ASSERT_EQ(::stat(at("one/two/three").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_TRUE(fs.createFolder(*deep, false));
  EXPECT_EQ(messageOf<CError>([&] { fs.createFolder(*deep, true); }),
            "Error creating the folder '" + show(deep->toString()) + "' (File exists).");
  // The root has no parent to create and no name of its own, yet must follow the same rule.
  EXPECT_TRUE(fs.createFolder(*fileURI("/"), false));
  EXPECT_THROW(fs.createFolder(*fileURI("/"), true), CError);

  writeFile(at("file"), "x");
  P<IURI> file = uriAt("file");
  // A file in the place of the folder is an error even when existing folders are accepted.
  EXPECT_EQ(messageOf<CError>([&] { fs.createFolder(*file, false); }),
            "Error creating the folder '" + show(file->toString()) + "' - given uri is not a folder.");
  P<IURI> below = uriAt("file/sub");
  // Here the file stands in the middle of the path, so the system's own reason is reported, and
  // the message shows the folder with a slash at its end.
  EXPECT_EQ(messageOf<CError>([&] { fs.createFolder(*below, false); }),
            "Error creating the folder '" + show(below->toString()) + "/' (Not a directory).");
}

TEST_F(FileSystemTest, FileInformationOfAFile) {
  writeFile(at("a.bin"), "123456");
  P<IFileInformation> info = fs.getFileInformation(*uriAt("a.bin"));
  EXPECT_EQ(info->getFileSize(), 6);
  EXPECT_FALSE(info->hasFileVersion());
  // A file without version data gives a null version and empty texts, so callers must check the
  // version before using it.
  EXPECT_EQ(info->getFileVersion(), nullptr);
  for (const String& text : {info->getCompanyName(), info->getLegalCopyright(), info->getLegalTrademarks(),
                             info->getOriginalFilename(), info->getProductName(), info->getProductVersion(),
                             info->getFileDescription(), info->getInternalName()})
    EXPECT_EQ(show(text), "");
  struct stat st;
  ASSERT_EQ(::stat(at("a.bin").c_str(), &st), 0);
  P<IFileTimes> times = info->getFileTimes();
  ASSERT_NE(times, nullptr);
  // Milliseconds since 1900 divided by 1000 give seconds; 2208988800 is the number of seconds from
  // 1900 to 1970, where Unix time starts.
  EXPECT_EQ(times->getLastWriteMillis() / 1000, st.st_mtim.tv_sec + 2208988800LL);
  EXPECT_THROW(fs.getFileInformation(*uriAt("missing.bin")), CFileNotFoundError);
}

} // namespace
} // namespace veko::test
