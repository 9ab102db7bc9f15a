/*
 * Drives a file system registry through recording fakes and real temporary folders. The fakes
 * append each call to one shared log, so a test can check which file system was asked, in what
 * order, and what it holds afterwards. The order of registration matters: lookups go to the later
 * file system, changes to the earlier. Copies run either inside the destination's file system or
 * through streams, which need a stream factory for the fakes' URIs. Moves build on copies, and
 * volume events pass from the fakes through the registry to its listeners.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>

#include "filesystems/FakeFileSystems.h"
#include "veko/containers/IEnum.h"
#include "veko/files/CFileSystemManager.h"
#include "veko/files/IFileTimes.h"

namespace veko::test {

namespace {

// Answers true until its `cancelAt`-th call (1-based; 0: never cancels).
class CProgress : public CObject, public virtual ICopyProgressListener {
public:
  // With cancelAt 2 the first call compares 1 < 2 and goes on, the second compares 2 < 2 and
  // cancels. Later calls cancel too, since the count only grows.
  explicit CProgress(int c = 0) : cancelAt(c) {}
  bool onProgress(int64_t done, int64_t total) override {
    // Recorded before the decision, so the cancelling call is also in the list and counts towards
    // cancelAt.
    calls.emplace_back(done, total);
    return cancelAt == 0 || static_cast<int>(calls.size()) < cancelAt;
  }
  int cancelAt;
  std::vector<std::pair<int64_t, int64_t>> calls;
};

class CVolumeListener : public CObject, public virtual IFileSystemVolumeListener {
public:
  CVolumeListener(std::string n, CallLog* l) : name(std::move(n)), log(l) {}
  void onVolumeArrived(IFileSystem& fileSystem, const IURI& root) override { note("arrived", fileSystem, root); }
  void onVolumeRemoved(IFileSystem& fileSystem, const IURI& root) override { note("removed", fileSystem, root); }
  void note(const char* what, IFileSystem& fileSystem, const IURI& root) {
    log->push_back(name + " " + what + " " + root.toUTF8String().toStdString());
    from = &fileSystem;
  }
  std::string name;
  CallLog* log;
  IFileSystem* from = nullptr;
};

// Flattens an array of strings, URIs or other objects to plain text, so that a single comparison
// checks content, order and count.
std::vector<std::string> texts(const P<IConstArray>& array) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < array->getCount(); ++i) {
    // The elements come out const, and dynamic_cast to a non-const IString cannot drop that by
    // itself.
    auto* item = const_cast<IBase*>(array->getAt(i));
    if (auto* string = dynamic_cast<IString*>(item)) out.push_back(String(string).toStdString());
    else out.push_back(item->toString().toStdString());
  }
  return out;
}

// Turns the outcome of a call into text: the message of a CException, or a marker when the call
// returns. Exceptions of other types pass through and fail the test.
std::string messageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const CException& e) {
    return e.getMessage().toStdString();
  }
  return "<no error>";
}

// The letters a to w in turn. The cycle of 23 does not divide the block sizes used here, so a
// lost, repeated or swapped block changes the text: byte 65536 is 'j', not 'a', because 65536 % 23
// is 9.
std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

// Two fakes for "mem" URIs, "first" registered before "second", and a
// stream factory that opens the entries of the one the test picks.
class FileSystemManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    registry->addFileSystem(first.get());
    registry->addFileSystem(second.get());
  }
  // The stream manager is not owned by the fixture, so factories left in it would still answer for
  // "mem" URIs in later tests.
  void TearDown() override {
    for (auto& factory : factories) getStreamManager()->removeStreamFactory(factory.get());
  }
  // Whole-file and folder operations mix lookups and changes: they are
  // tested on one file system.
  void onlySecond() {
    // With both fakes a move would read the source from "second" but send its deletion to "first".
    // Removing a file system is itself logged as an unsubscription, hence the log is cleared
    // afterwards.
    registry->removeFileSystem(first.get());
    log.clear();
  }
  void openStreamsOf(CFakeFileSystem* fileSystem) {
    factories.push_back(makeP<CFakeStreamFactory>(fileSystem));
    getStreamManager()->addStreamFactory(factories.back().get());
  }

  // Declared first and so destroyed last: the fakes write to it through a raw pointer, even while
  // the registry is going away.
  CallLog log;
  P<CFileSystemManager> registry = makeP<CFileSystemManager>();
  P<CFakeFileSystem> first = makeP<CFakeFileSystem>("first", "mem", &log);
  P<CFakeFileSystem> second = makeP<CFakeFileSystem>("second", "mem", &log);
  std::vector<P<CFakeStreamFactory>> factories;
};

} // namespace

// Each call must leave exactly one log line, which proves both that the right fake was chosen and
// that the other was not asked. getFileInformation and isVirtual only read, yet they are routed
// like the changes, to "first".
TEST_F(FileSystemManagerTest, LookupsAskTheLaterFileSystemAndChangesTheEarlier) {
  P<IURI> file = uri("mem:/a.txt");
  P<IURI> folder = uri("mem:/d/");
  struct Case {
    const char* expected;
    std::function<void()> call;
  } cases[] = {
      {"second.getFileObject /a.txt", [&] { registry->getFileObject(*file); }},
      {"second.getFolderCursor *.txt", [&] { registry->getFolderCursor(*folder, s("*.txt")); }},
      {"second.getBrowseCursor", [&] { registry->getBrowseCursor(*folder); }},
      {"second.getPathFromRoot", [&] { registry->getPathFromRoot(*file); }},
      {"second.getVolumeOfURI /a.txt", [&] { registry->getVolumeOfURI(*file); }},
      {"second.getAvailableSpace", [&] { registry->getAvailableSpace(*file); }},
      {"first.deleteFile /a.txt", [&] { registry->deleteFile(*file, false); }},
      {"first.deleteFolder /d", [&] { registry->deleteFolder(*folder, false); }},
      {"first.deleteFolderRecursive /d", [&] { registry->deleteFolderRecursive(*folder, false); }},
      {"first.createFolder /d", [&] { registry->createFolder(*folder, false); }},
      {"first.getFileInformation", [&] { registry->getFileInformation(*file); }},
      {"first.isVirtual", [&] { registry->isVirtual(*file); }},
  };
  // Both fakes hold the path, so the choice between them rests on the order of registration and
  // not on who has the file.
  first->addFile("/a.txt", "1");
  second->addFile("/a.txt", "2");
  for (const Case& c : cases) {
    log.clear();
    c.call();
    EXPECT_EQ(log, CallLog{c.expected});
  }
  EXPECT_TRUE(registry->supportsURI(*file));
  EXPECT_FALSE(registry->getIconURI());
  EXPECT_FALSE(registry->getStreamFactory(*file));
}

// Two kinds of answer for a scheme nobody registered: lookups, createFolder, getFileInformation
// and isVirtual throw, while the deletions and supportsURI return false. A caller of a deletion
// must therefore check the result.
TEST_F(FileSystemManagerTest, URIsNoFileSystemSupportsAreRefusedOrAnsweredFalse) {
  P<IURI> other = uri("other:/a.txt");
  P<IURI> folder = uri("other:/d/");
  std::function<void()> refused[] = {
      [&] { registry->getFileObject(*other); },          [&] { registry->getFolderCursor(*folder, String()); },
      [&] { registry->getBrowseCursor(*folder); },        [&] { registry->getPathFromRoot(*other); },
      [&] { registry->getVolumeOfURI(*other); },          [&] { registry->getAvailableSpace(*other); },
      [&] { registry->createFolder(*folder, false); },    [&] { registry->getFileInformation(*other); },
      [&] { registry->isVirtual(*other); },
  };
  for (auto& call : refused) EXPECT_THROW(call(), CURITypeNotSupportedError);
  EXPECT_EQ(messageOf(refused[0]), "This type of URI ('other:/a.txt') is not supported.");
  EXPECT_FALSE(registry->supportsURI(*other));
  EXPECT_FALSE(registry->deleteFile(*other, true));
  EXPECT_FALSE(registry->deleteFolder(*folder, true));
  EXPECT_FALSE(registry->deleteFolderRecursive(*folder, true));
  // The fakes were not called at all: the registry decides before it passes anything on.
  EXPECT_TRUE(log.empty());
}

TEST_F(FileSystemManagerTest, VolumesAndRootsOfEveryFileSystemAreGatheredInOrder) {
  // Gathering runs in order of registration, "first" before "second", although a single lookup
  // such as getVolume below starts from the later one.
  EXPECT_EQ(texts(registry->getVolumeIDs(String())), (std::vector<std::string>{"mem:first", "mem:second"}));
  EXPECT_EQ(texts(registry->getRootURIs()), (std::vector<std::string>{"mem:/first/", "mem:/second/"}));
  EXPECT_TRUE(registry->supportsVolumeID(s("mem:x")));
  EXPECT_FALSE(registry->supportsVolumeID(s("osfs:/")));
  EXPECT_EQ(registry->getVolume(s("mem:x"))->getVolumeID().toStdString(), "second/mem:x");
  EXPECT_THROW(registry->getVolume(s("osfs:/")), CInvalidVolumeIDError);
  EXPECT_EQ(messageOf([&] { registry->getVolume(s("osfs:/")); }), "Invalid volume id: osfs:/");
}

// The trailing slash decides the kind: "mem:/d/" is a folder, "mem:/d" is a file URI that happens
// to name one. So "mem:/d" exists neither as file nor as folder and has no size, but still has
// times. An empty URI and an unsupported scheme count as missing here, with CFileNotFoundError
// instead of CURITypeNotSupportedError.
TEST_F(FileSystemManagerTest, ExistenceSizesAndTimesFollowTheURIKind) {
  struct Case {
    const char* uri;
    bool file;
    bool folder;
    int64_t size;  // -1: CFileNotFoundError
    bool hasTimes;
  } cases[] = {
      {"mem:/f.txt", true, false, 3, true},    {"mem:/f.txt/", false, false, -1, false},
      {"mem:/d", false, false, -1, true},      {"mem:/d/", false, true, -1, false},
      {"mem:/missing", false, false, -1, false}, {"mem:/missing/", false, false, -1, false},
      {"", false, false, -1, false},           {"other:/f.txt", false, false, -1, false},
  };
  second->addFile("/f.txt", "abc");
  second->addFolder("/d");
  second->time = 5000000;
  // Missing entries reported either way: an error or a null object.
  for (bool missingAsNull : {false, true}) {
    second->missingAsNull = missingAsNull;
    for (const Case& c : cases) {
      P<IURI> u = uri(c.uri);
      EXPECT_EQ(registry->fileExists(*u), c.file) << c.uri;
      EXPECT_EQ(registry->folderExists(*u), c.folder) << c.uri;
      if (c.size < 0) {
        EXPECT_THROW(registry->getFileSize(*u), CFileNotFoundError) << c.uri;
      } else {
        EXPECT_EQ(registry->getFileSize(*u), c.size) << c.uri;
      }
      if (c.hasTimes) {
        EXPECT_TRUE(registry->getFileTimes(*u)) << c.uri;
      } else {
        EXPECT_THROW(registry->getFileTimes(*u), CFileNotFoundError) << c.uri;
      }
    }
  }
  // Milliseconds: the entry's microseconds divided by 1000.
  P<IFileTimes> times = registry->getFileTimes(*uri("mem:/f.txt"));
  // 5000000 / 1000 = 5000. The three times differ by one millisecond each, so mixing up two of
  // them would show.
  EXPECT_EQ(times->getCreationMillis(), 5000);
  EXPECT_EQ(times->getLastAccessMillis(), 5001);
  EXPECT_EQ(times->getLastWriteMillis(), 5002);
}

TEST_F(FileSystemManagerTest, TheDestinationsFileSystemCopiesWhenItCan) {
  second->copies = true;
  second->addFile("/a", "content");
  registry->copyFile(*uri("mem:/a"), *uri("mem:/b"), false, nullptr);
  // The only log line: no deletion, no second attempt and no call to "first", which also supports
  // the URIs but was registered earlier.
  EXPECT_EQ(log, CallLog{"second.copyFile /a /b"});
  EXPECT_EQ(second->find(*uri("mem:/b"))->content, "content");
  // Its errors are the copy's; it decides about existing files itself.
  second->copyError = true;
  EXPECT_EQ(messageOf([&] { registry->copyFile(*uri("mem:/a"), *uri("mem:/b"), false, nullptr); }), "copy failed");

  struct Invalid {
    const char* source;
    const char* destination;
  } invalid[] = {{"", "mem:/b"}, {"mem:/a", ""}, {"mem:/a/", "mem:/b"}, {"mem:/a", "mem:/b/"}};
  // Both URIs must be non-empty and name files, without a trailing slash. Allowing overwrite does
  // not relax this, and moveFile applies the same rule as copyFile.
  for (const Invalid& c : invalid) {
    EXPECT_THROW(registry->copyFile(*uri(c.source), *uri(c.destination), true, nullptr), CInvalidArgError);
    EXPECT_THROW(registry->moveFile(*uri(c.source), *uri(c.destination), true), CInvalidArgError);
  }
}

TEST(FileSystemManagerStreams, CopyStreamsReportsEachBlockAndStopsWhenCancelled) {
  // Progress is reported once per block read: 25 bytes with a buffer of 10 give 10, 10 and 5, thus
  // 3 calls, and an empty source gives none but still succeeds. A size of 0 or below selects a
  // default of 65536, so 65537 bytes take two blocks and 65536 take one.
  struct Case {
    size_t size;
    int32_t buffer;
    size_t calls;
  } cases[] = {{0, 10, 0}, {1, 10, 1}, {10, 10, 1}, {25, 10, 3}, {65537, 0, 2}, {65536, -5, 1}};
  for (const Case& c : cases) {
    std::string bytes = pattern(c.size);
    auto block = makeP<CMemoryBlock>(static_cast<int32_t>(bytes.size()), bytes.data());
    P<CMemoryIOStream> in = CMemoryIOStream::create(block.get());
    P<CMemoryIOStream> out = CMemoryIOStream::create();
    auto progress = makeP<CProgress>();
    EXPECT_TRUE(CFileSystemManager::copyStreams(*in, *out, progress.get(), c.buffer)) << c.size;
    EXPECT_EQ(out->getSize(), static_cast<int64_t>(c.size));
    ASSERT_EQ(progress->calls.size(), c.calls) << c.size;
    // An empty source leaves no calls, and back() on an empty vector is undefined.
    if (c.calls > 0) {
      EXPECT_EQ(progress->calls.back(), std::make_pair(int64_t(c.size), int64_t(c.size)));
    }
  }
  // Cancelled at the second block: that block is read but not written.
  std::string bytes = pattern(25);
  auto block = makeP<CMemoryBlock>(25, bytes.data());
  P<CMemoryIOStream> in = CMemoryIOStream::create(block.get());
  P<CMemoryIOStream> out = CMemoryIOStream::create();
  auto progress = makeP<CProgress>(2);
  EXPECT_FALSE(CFileSystemManager::copyStreams(*in, *out, progress.get(), 10));
  EXPECT_EQ(out->getSize(), 10);
  // The first number counts bytes read, including the block about to be written. That is why it
  // reaches 20 here while the output holds 10.
  EXPECT_EQ(progress->calls, (std::vector<std::pair<int64_t, int64_t>>{{10, 25}, {20, 25}}));
}

// A foreign source (as a portal's photo) onto a local file: the local file
// system has no copy from it, so the registry copies through streams.
class FallbackCopyTest : public FileSystemManagerTest {
protected:
  // The local fake joins last, so lookups for a local destination reach it first. The stream
  // factory covers "second" only, which is where the photo lives.
  void SetUp() override {
    FileSystemManagerTest::SetUp();
    registry->addFileSystem(local.get());
    openStreamsOf(second.get());
    second->addFile("/photo", content);
  }
  void copy(bool overwrite, ICopyProgressListener* progress) {
    registry->copyFile(*uri("mem:/photo"), *folder.uriOf("photo.jpg"), overwrite, progress);
  }

  TempFolder folder;
  P<CLocalFakeFileSystem> local = makeP<CLocalFakeFileSystem>(&log);
  // Two full blocks of 65536 and a rest of 18928, enough to cancel at the first, in the middle or
  // not at all.
  std::string content = pattern(150000);
};

TEST_F(FallbackCopyTest, CopiesTheStreamsWithProgress) {
  auto progress = makeP<CProgress>();
  copy(false, progress.get());
  EXPECT_EQ(folder.read("photo.jpg"), content);
  EXPECT_EQ(progress->calls, (std::vector<std::pair<int64_t, int64_t>>{{65536, 150000}, {131072, 150000}, {150000, 150000}}));
  // The photo is alone in the folder: no helper file of the copy stays beside it.
  EXPECT_EQ(folder.listing(), std::vector<std::string>{"photo.jpg"});
  // No progress listener: the same copy.
  second->addFile("/photo", "small");
  copy(true, nullptr);
  // The new content is far shorter than the 150000 bytes it replaces, so a tail left over from the
  // old file would be seen.
  EXPECT_EQ(folder.read("photo.jpg"), "small");
}

TEST_F(FallbackCopyTest, ACancelledOrFailedCopyLeavesTheDestinationAsItWas) {
  // No destination before: none after, and no partial file.
  auto cancelFirst = makeP<CProgress>(1);
  // Cancelling is not an error: copyFile returns normally, and the caller learns of it only
  // through its own listener.
  copy(false, cancelFirst.get());
  EXPECT_EQ(cancelFirst->calls.size(), 1u);
  EXPECT_TRUE(folder.listing().empty());

  // An existing destination survives a cancelled overwrite.
  folder.write("photo.jpg", "old");
  // By the second call one block has already been accepted. "old" can survive only if that block
  // does not end up in the destination itself.
  auto cancelSecond = makeP<CProgress>(2);
  copy(true, cancelSecond.get());
  EXPECT_EQ(folder.read("photo.jpg"), "old");
  EXPECT_EQ(folder.listing(), std::vector<std::string>{"photo.jpg"});

  // And a source that cannot be opened.
  factories.back()->unreadable.insert("/photo");
  // Overwrite is allowed here, yet the old file must not be given up before the source is known to
  // open.
  EXPECT_THROW(copy(true, nullptr), CFileNotFoundError);
  EXPECT_EQ(folder.read("photo.jpg"), "old");
  EXPECT_EQ(folder.listing(), std::vector<std::string>{"photo.jpg"});
}

TEST_F(FallbackCopyTest, AnExistingDestinationNeedsOverwrite) {
  folder.write("photo.jpg", "old");
  P<IURI> destination = folder.uriOf("photo.jpg");
  // The temporary folder's path differs between runs, so the expected message is built from the
  // destination's own text.
  std::string expected = "Error copying file 'mem:/photo' to '" + destination->toString().toStdString() +
                         "'. The file already exists.";
  EXPECT_EQ(messageOf([&] { copy(false, nullptr); }), expected);
  EXPECT_EQ(folder.read("photo.jpg"), "old");
  copy(true, nullptr);
  EXPECT_EQ(folder.read("photo.jpg"), content);
}

TEST_F(FallbackCopyTest, TheCopyHasTheModeOfANewFileOrOfTheFileItReplaces) {
  mode_t old = ::umask(027);
  copy(false, nullptr);
  struct stat info {};
  ASSERT_EQ(::stat((folder.path / "photo.jpg").c_str(), &info), 0);
  // A new file gets the usual 0666 less the umask: 0666 & ~027 = 0640. A private mode of a helper
  // file must not show through.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  ::chmod((folder.path / "photo.jpg").c_str(), 0600);
  copy(true, nullptr);
  ASSERT_EQ(::stat((folder.path / "photo.jpg").c_str(), &info), 0);
  // A replaced file hands its mode on: 0600 stays, where the umask alone would give 0640 and open
  // the file to the group.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ::umask(old);
}

// On a destination that is not a local file the old content does not survive a cancelled
// overwrite. What remains is a choice between a truncated file and none, and the registry removes
// it.
TEST_F(FileSystemManagerTest, AFallbackCopyElsewhereDeletesAnUnfinishedDestination) {
  auto target = makeP<CFakeFileSystem>("target", "net", &log);
  registry->addFileSystem(target.get());
  openStreamsOf(second.get());
  openStreamsOf(target.get());
  second->addFile("/a", pattern(100000));
  target->addFile("/b", "old");

  auto cancel = makeP<CProgress>(1);
  log.clear();
  registry->copyFile(*uri("mem:/a"), *uri("net:/b"), true, cancel.get());
  EXPECT_FALSE(target->find(*uri("net:/b")));
  // Without the "undoable" mark: a half-written copy is deleted for good, unlike the source of a
  // move.
  EXPECT_EQ(log.back(), "target.deleteFile /b");

  // A source that cannot be opened does not touch the destination.
  target->addFile("/b", "old");
  // The front factory belongs to "second", as its streams were registered before those of
  // "target". Keeping "old" requires the source to be opened before the destination.
  factories.front()->unreadable.insert("/a");
  EXPECT_THROW(registry->copyFile(*uri("mem:/a"), *uri("net:/b"), true, nullptr), CFileNotFoundError);
  EXPECT_EQ(target->find(*uri("net:/b"))->content, "old");
}

TEST_F(FileSystemManagerTest, AMoveDeletesTheSourceOnlyAfterACompleteCopy) {
  onlySecond();
  openStreamsOf(second.get());
  second->addFile("/a", "content");
  log.clear();
  EXPECT_TRUE(registry->moveFile(*uri("mem:/a"), *uri("mem:/b"), false));
  EXPECT_EQ(second->find(*uri("mem:/b"))->content, "content");
  EXPECT_FALSE(second->find(*uri("mem:/a")));
  // The last logged call, so the source goes after the copy is done, and in a way that can be
  // undone.
  EXPECT_EQ(log.back(), "second.deleteFile /a undoable");

  // A cancelled copy over an existing destination keeps the source.
  second->addFile("/a", "new");
  second->copies = true;
  auto cancel = makeP<CProgress>(1);
  // The destination already exists, so finding a file there does not prove that the copy was
  // completed. The cancellation itself must keep the source from being deleted.
  EXPECT_FALSE(registry->moveFile(*uri("mem:/a"), *uri("mem:/b"), true, cancel.get()));
  EXPECT_EQ(second->find(*uri("mem:/a"))->content, "new");
  EXPECT_EQ(second->find(*uri("mem:/b"))->content, "content");

  // No destination after the copy: false, and the source stays.
  second->entries.erase("/b");
  // The same listener cancels again, since its count is already past 1. This time nothing exists
  // at the destination either.
  EXPECT_FALSE(registry->moveFile(*uri("mem:/a"), *uri("mem:/b"), false, cancel.get()));
  EXPECT_TRUE(second->find(*uri("mem:/a")));

  // Onto itself: refused rather than copied and then deleted.
  EXPECT_THROW(registry->moveFile(*uri("mem:/a"), *uri("mem:/a"), true), CFileError);
  EXPECT_EQ(second->find(*uri("mem:/a"))->content, "new");
}

TEST_F(FileSystemManagerTest, MovingAFolderCopiesItsTreeThenDeletesIt) {
  onlySecond();
  openStreamsOf(second.get());
  second->addFolder("/src");
  second->addFile("/src/a", "1");
  second->addFolder("/src/sub");
  second->addFile("/src/sub/b", "2");
  second->addFolder("/src/sub/deeper");
  second->addFile("/src/sub/deeper/c", "3");
  log.clear();
  EXPECT_TRUE(registry->moveFolder(*uri("mem:/src/"), *uri("mem:/dst/"), false));
  std::vector<std::string> paths;
  // Folders are written as "/dst/sub/" and files as "/dst/a=1". As all entries are listed,
  // anything left of the source would appear as well.
  for (const auto& [path, entry] : second->entries) paths.push_back(path + (entry.folder ? "/" : "=" + entry.content));
  EXPECT_EQ(paths, (std::vector<std::string>{"/dst/", "/dst/a=1", "/dst/sub/", "/dst/sub/b=2", "/dst/sub/deeper/",
                                             "/dst/sub/deeper/c=3"}));
  // The source tree is removed by one recursive call at the very end, not piece by piece while
  // copying, so a failure on the way leaves it whole.
  EXPECT_EQ(log.back(), "second.deleteFolderRecursive /src undoable");
}

TEST_F(FileSystemManagerTest, FolderMovesRefuseWhatWouldLoseData) {
  onlySecond();
  second->addFolder("/src");
  second->addFile("/src/a", "1");
  second->addFolder("/src/inner");
  second->addFolder("/dst");
  second->addFile("/dst/old", "0");
  // A copy of the whole tree, compared after the refusals to show that none of them changed
  // anything first.
  auto before = second->entries;

  EXPECT_EQ(messageOf([&] { registry->moveFolder(*uri("mem:/src/"), *uri("mem:/dst/"), false); }),
            "Error moving folder 'mem:/src/' to 'mem:/dst/'. The folder already exists.");
  // Into itself, onto itself, onto a folder that holds it.
  for (const char* destination : {"mem:/src/inner/", "mem:/src/", "mem:/"}) {
    EXPECT_EQ(messageOf([&] { registry->moveFolder(*uri("mem:/src/"), *uri(destination), true); }),
              "Error moving folder 'mem:/src/' to '" + std::string(destination) + "'.");
  }
  // A source without the trailing slash names a file and is refused as an argument, before any
  // question of overwriting.
  EXPECT_THROW(registry->moveFolder(*uri("mem:/src"), *uri("mem:/dst/"), true), CInvalidArgError);
  EXPECT_TRUE(second->entries == before);

  second->failCreateFolder = true;
  EXPECT_EQ(messageOf([&] { registry->moveFolder(*uri("mem:/src/"), *uri("mem:/new/"), false); }),
            "Error moving folder 'mem:/src/' to 'mem:/new/'. Could not create the folder.");
}

// The file copy fails two levels down. The message names the subfolder being copied at that
// moment, not the folder the caller passed.
TEST_F(FileSystemManagerTest, AFailedFolderCopyLeavesNoPartialTreeAndKeepsTheSource) {
  onlySecond();
  openStreamsOf(second.get());
  second->addFolder("/src");
  second->addFolder("/src/sub");
  second->addFile("/src/sub/b", "2");
  second->copies = true;
  second->copyError = true;
  EXPECT_EQ(messageOf([&] { registry->moveFolder(*uri("mem:/src/"), *uri("mem:/dst/"), false); }),
            "Error moving folder 'mem:/src/sub/' to 'mem:/dst/sub/'.");
  // The destination was created before the failing file was reached, so it has to be taken away
  // again.
  EXPECT_FALSE(second->find(*uri("mem:/dst/")));
  EXPECT_TRUE(second->find(*uri("mem:/src/sub/b")));

  // With overwrite the old destination goes first (as asked), the source stays.
  second->copyError = false;
  second->addFolder("/dst");
  second->addFile("/dst/old", "0");
  EXPECT_TRUE(registry->moveFolder(*uri("mem:/src/"), *uri("mem:/dst/"), true));
  EXPECT_FALSE(second->find(*uri("mem:/dst/old")));
  EXPECT_EQ(second->find(*uri("mem:/dst/sub/b"))->content, "2");
}

// One link is absolute and leads to a folder, the other is relative and leads to a file. Following
// either would copy outside content into the moved folder, and a recursive deletion through the
// folder link would destroy "outside/secret".
TEST(FileSystemManagerLinks, LinksInAMovedFolderAreMovedAsLinks) {
  TempFolder folder;
  CallLog log;
  auto registry = makeP<CFileSystemManager>();
  auto local = makeP<CLocalFakeFileSystem>(&log);
  registry->addFileSystem(local.get());
  folder.write("outside/secret", "s");
  folder.write("src/a", "1");
  std::filesystem::create_symlink(folder.path / "outside", folder.path / "src" / "folder-link");
  std::filesystem::create_symlink("../outside/secret", folder.path / "src" / "file-link");

  EXPECT_TRUE(registry->moveFolder(*folder.uriOf("src", true), *folder.uriOf("dst", true), false));
  EXPECT_EQ(folder.listing(), (std::vector<std::string>{"dst", "dst/a", "dst/file-link", "dst/folder-link", "outside",
                                                        "outside/secret"}));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path / "dst" / "folder-link"));
  // The link's text is kept as written. It still resolves, because "dst" lies beside "src".
  EXPECT_EQ(std::filesystem::read_symlink(folder.path / "dst" / "file-link"), "../outside/secret");
  EXPECT_EQ(folder.read("outside/secret"), "s");
}

TEST_F(FileSystemManagerTest, VolumeEventsReachTheListenersNewestFirst) {
  auto older = makeP<CVolumeListener>("older", &log);
  auto newer = makeP<CVolumeListener>("newer", &log);
  // The first listener subscribes the registry to every file system, the
  // last registered first.
  registry->addVolumeListener(older.get());
  EXPECT_EQ(log, (CallLog{"second.addVolumeListener", "first.addVolumeListener"}));
  registry->addVolumeListener(newer.get());
  // Still the two calls from before: the registry subscribes once per file system, however many
  // listeners it serves itself.
  EXPECT_EQ(log.size(), 2u);

  log.clear();
  second->fire(true, *uri("file:///media/disc/"));
  first->fire(false, *uri("file:///media/disc/"));
  EXPECT_EQ(log, (CallLog{"newer arrived file:///media/disc/", "older arrived file:///media/disc/",
                          "newer removed file:///media/disc/", "older removed file:///media/disc/"}));
  // Listeners see the registry as the sender, not the fake that raised the event.
  EXPECT_EQ(older->from, static_cast<IFileSystem*>(registry.get()));

  // A file system added while listening is subscribed at once.
  auto third = makeP<CFakeFileSystem>("third", "net", &log);
  log.clear();
  registry->addFileSystem(third.get());
  EXPECT_EQ(log, CallLog{"third.addVolumeListener"});

  log.clear();
  // One listener remains, so the registry must stay subscribed. Only the removal of the last one,
  // below, unsubscribes it, again from the last registered to the first.
  registry->removeVolumeListener(older.get());
  EXPECT_TRUE(log.empty());
  registry->removeVolumeListener(newer.get());
  EXPECT_EQ(log, (CallLog{"third.removeVolumeListener", "second.removeVolumeListener", "first.removeVolumeListener"}));
  log.clear();
  second->fire(true, *uri("file:///media/disc/"));
  EXPECT_TRUE(log.empty());

  registry->removeFileSystem(first.get());
  // Taking a file system out unsubscribes from it even when no listener is left.
  EXPECT_EQ(log, CallLog{"first.removeVolumeListener"});
  EXPECT_EQ(texts(registry->getVolumeIDs(String())), (std::vector<std::string>{"mem:second", "net:third"}));
}

TEST_F(FileSystemManagerTest, AnOwnedListenerIsKeptAndNothingDanglesAfterTheRegistry) {
  {
    auto owned = makeP<CVolumeListener>("owned", &log);
    registry->addVolumeListenerOwned(owned.get());
  }
  log.clear();
  // The test's own reference ended with the block above, so the event arrives only if the registry
  // holds one.
  second->fire(true, *uri("file:///m/"));
  EXPECT_EQ(log, CallLog{"owned arrived file:///m/"});
  // A registry that goes while listening leaves its file systems.
  registry = nullptr;
  // Otherwise the next event from a fake would call into a destroyed registry.
  EXPECT_TRUE(first->listeners.empty());
  EXPECT_TRUE(second->listeners.empty());
}

// One thread is held inside a slow lookup while the main thread uses the registry. That works only
// if the registry holds no lock while it calls a file system.
TEST_F(FileSystemManagerTest, ASlowFileSystemDoesNotHoldBackTheOthers) {
  // No log is given, because this fake is called from the other thread while the main thread's
  // calls write to the fixture's log.
  auto slow = makeP<CFakeFileSystem>("slow", "slow", nullptr);
  registry->addFileSystem(slow.get());
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool releasedInTime = false;
  slow->onGetFileObject = [&](const IURI&) {
    entered.set_value();
    // Generous: only a registry that blocks the other thread waits it out.
    releasedInTime = released.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  };
  std::thread caller([&] { registry->fileExists(*uri("slow:/x")); });
  // Waits until the other thread is really inside the slow file system. Without this the calls
  // below might finish first and prove nothing.
  entered.get_future().wait();
  second->addFile("/a", "1");
  EXPECT_TRUE(registry->fileExists(*uri("mem:/a")));
  // Registering needs to change the list of file systems, so this covers writers as well as the
  // lookup above.
  registry->addFileSystem(makeP<CFakeFileSystem>("late", "late", nullptr).get());
  release.set_value();
  // The join comes before the flag is read, since the other thread writes it and also uses these
  // locals by reference.
  caller.join();
  EXPECT_TRUE(releasedInTime);
}

TEST(FileSystemManagerSingleton, ServesLocalFilesThroughThePlatformFileSystem) {
  P<IFileSystemManager> registry = getFileSystemManager();
  // Repeated calls give the same object, which outlives this test. Whatever is added to it below
  // must be removed again.
  EXPECT_EQ(registry.get(), getFileSystemManager().get());
  EXPECT_TRUE(registry->supportsURI(*uri("file:///tmp/")));
  EXPECT_TRUE(registry->supportsVolumeID(s("osfs:/")));
  TempFolder folder;
  folder.write("x", "abc");
  EXPECT_TRUE(registry->fileExists(*folder.uriOf("x")));
  EXPECT_EQ(registry->getFileSize(*folder.uriOf("x")), 3);

  // A portal's photo onto a local file: the platform's file system copies
  // only local files, so the registry copies the streams.
  CallLog log;
  auto portal = makeP<CFakeFileSystem>("portal", "portal", &log);
  portal->addFile("/photo", pattern(200000));
  auto streams = makeP<CFakeStreamFactory>(portal.get());
  getStreamManager()->addStreamFactory(streams.get());
  registry->addFileSystem(portal.get());
  // Cancelled at the first of four blocks, the copy must leave only "x" in the folder. The same
  // copy then runs to its end without a listener.
  auto cancel = makeP<CProgress>(1);
  registry->copyFile(*uri("portal:/photo"), *folder.uriOf("photo.jpg"), false, cancel.get());
  EXPECT_EQ(folder.listing(), std::vector<std::string>{"x"});
  registry->copyFile(*uri("portal:/photo"), *folder.uriOf("photo.jpg"), false, nullptr);
  EXPECT_EQ(folder.read("photo.jpg"), pattern(200000));
  // The portal and its log are locals of this test, while the registry and the stream manager live
  // on.
  registry->removeFileSystem(portal.get());
  getStreamManager()->removeStreamFactory(streams.get());
}

} // namespace veko::test
