/*
 * Tests makeLocalCopy for sources that are not local files, using a fake file system and stream
 * factory under the scheme "remote". The fixture registers both with the managers and removes them
 * again, so that a "remote:" URI resolves only during a test. The copies go to a folder
 * "downloads" below the test's folder, where the tests check the chosen name, the content, and
 * that a cancelled or failed copy leaves nothing.
 */
#include <gtest/gtest.h>

#include <regex>

#include "SystemFilesSupport.h"
#include "filesystems/FakeFileSystems.h"
#include "veko/files/IFileSystemManager.h"
#include "veko/system/ILocalCopyListener.h"

namespace veko::test {

namespace {

// Keeps what it is told; answers false from the report numbered `cancelAt`
// (counting from 1) on.
class CCopyListener : public CObject, public virtual ILocalCopyListener {
public:
  explicit CCopyListener(int cancelAt = 0) : cancelAt(cancelAt) {}
  bool onLocalCopyProgress(const String& name, int64_t bytesRead) override {
    reports.emplace_back(name.toStdString(), bytesRead);
    // The current report is already counted: cancelAt 1 refuses the first one, and 0 refuses none.
    return cancelAt == 0 || static_cast<int>(reports.size()) < cancelAt;
  }
  std::vector<std::pair<std::string, int64_t>> reports;

private:
  int cancelAt;
};

// A "remote" file system and its streams, registered for one test.
class LocalCopyTest : public SystemFilesTest {
protected:
  // Both objects must exist before they are registered, and the factory is built on the fake file
  // system.
  LocalCopyTest()
      : remote(makeP<CFakeFileSystem>("remote", "remote", nullptr)), streams(makeP<CFakeStreamFactory>(remote.get())) {
    getFileSystemManager()->addFileSystem(remote.get());
    getStreamManager()->addStreamFactory(streams.get());
  }
  // Unregisters in reverse order, while the members still keep both objects alive.
  ~LocalCopyTest() override {
    getStreamManager()->removeStreamFactory(streams.get());
    getFileSystemManager()->removeFileSystem(remote.get());
  }

  P<IURI> copy(const std::string& source, ILocalCopyListener* listener = nullptr) {
    return system().makeLocalCopy(*folderURI(target), *CURI::create(u8(source)), listener);
  }
  // Iterating over a missing folder throws, so the tests that expect no entries also need the
  // target folder to have been made.
  std::vector<std::string> targetEntries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(target)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared before `streams`, whose initialiser uses it.
  P<CFakeFileSystem> remote;
  P<CFakeStreamFactory> streams;
  // Only a path at first: the folder is not created here, so a copy has to make it unless the test
  // did.
  std::string target = root + "/downloads";
};

TEST_F(LocalCopyTest, CopiesTheRemoteFileUnderItsCleanedName) {
  remote->addFile("/album/a:b.jpg", std::string(70000, 'j'));
  P<CCopyListener> listener(new CCopyListener(), adoptRef);
  // "%3A" is the escaped colon of the stored name "a:b.jpg"; the colon is then replaced by "_" in
  // the local name.
  P<IURI> local = copy("remote:/album/a%3Ab.jpg", listener.get());
  ASSERT_TRUE(local);
  EXPECT_EQ(target + "/a_b.jpg", pathOf(*local));
  EXPECT_EQ(std::string(70000, 'j'), readFile(target + "/a_b.jpg"));
  EXPECT_EQ((std::vector<std::string>{"a_b.jpg"}), targetEntries());
  ASSERT_FALSE(listener->reports.empty());
  // The listener is told the cleaned local name, not the remote one.
  EXPECT_EQ("a_b.jpg", listener->reports.front().first);
  EXPECT_EQ(70000, listener->reports.back().second);
}

TEST_F(LocalCopyTest, ATakenNameGetsANumber) {
  remote->addFile("/a.jpg", "new");
  folder("downloads");
  writeFile(target + "/a.jpg", "old");
  P<IURI> local = copy("remote:/a.jpg");
  ASSERT_TRUE(local);
  std::smatch match;
  std::string name = std::filesystem::path(pathOf(*local)).filename();
  // The number goes between the stem and the extension, so the file type is kept.
  ASSERT_TRUE(std::regex_match(name, match, std::regex("a-([0-9]+)\\.jpg"))) << name;
  EXPECT_LT(std::stoi(match[1]), 100000);
  EXPECT_EQ("old", readFile(target + "/a.jpg"));
  EXPECT_EQ("new", readFile(pathOf(*local)));
}

TEST_F(LocalCopyTest, ARemoteNameCannotLeaveTheFolder) {
  remote->addFile("/..", "x");
  P<IURI> local = copy("remote:/..");
  ASSERT_TRUE(local);
  // Each dot of ".." becomes "_", which keeps the file inside the target folder.
  EXPECT_EQ(target + "/__", pathOf(*local));
}

TEST_F(LocalCopyTest, ACancelledCopyLeavesNothing) {
  remote->addFile("/big.bin", std::string(200000, 'b'));
  // 2 cancels after part of the file has been reported, so it also covers a partly written copy.
  for (int cancelAt : {1, 2}) {
    P<CCopyListener> listener(new CCopyListener(cancelAt), adoptRef);
    EXPECT_FALSE(copy("remote:/big.bin", listener.get()));
    EXPECT_TRUE(targetEntries().empty()) << "cancelled at report " << cancelAt;
  }
}

TEST_F(LocalCopyTest, AnUnreadableSourceLeavesNothing) {
  remote->addFile("/locked.bin", "x");
  // The file system knows the file, but its stream cannot be opened.
  streams->unreadable.insert("/locked.bin");
  EXPECT_THROW(copy("remote:/locked.bin"), CFileNotFoundError);
  EXPECT_TRUE(targetEntries().empty());
}

TEST_F(LocalCopyTest, NoFileObjectGivesNull) {
  remote->missingAsNull = true;
  // Here the missing source shows as a null URI and not as an exception.
  EXPECT_FALSE(copy("remote:/none.bin"));
}

} // namespace

} // namespace veko::test
