/*
 * Checks the objects CFileSystem returns for files, folders, links and a mount root. Tests create
 * entries with plain POSIX calls in a temporary folder, fetch an object by URI and compare its
 * answers with stat. Where a test writes through an object, it also fetches a second one for the
 * same URI, which shows whether the change reached the disk or only the first object.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>

#include "FsTestSupport.h"
#include "veko/files/IFileObject.h"
#include "veko/win32/fs/CFileSystem.h"
#include "veko/win32/fs/CFileSystemFileObject.h"

namespace veko::test {
namespace {

using FileObjectTest = TempFolderTest;

// Microseconds since 1900 of a Unix time.
int64_t microsecondsOf(int64_t unixSeconds) { return (unixSeconds + 2208988800LL) * 1000000; }

TEST_F(FileObjectTest, FileDescribesItself) {
  writeFile(at("song.mp3"), "12345");
  struct stat info;
  ASSERT_EQ(::stat(at("song.mp3").c_str(), &info), 0);
  win32::CFileSystem fs;
  P<IFileObject> object = fs.getFileObject(*uriAt("song.mp3"));
  EXPECT_EQ(object->getKind(), IFileObject::KindFile);
  EXPECT_TRUE(object->isFile());
  EXPECT_FALSE(object->isFolder());
  EXPECT_FALSE(object->mayHoldFiles());
  EXPECT_EQ(show(object->getName()), "song.mp3");
  EXPECT_EQ(object->getSize(), 5);
  // Both sides are cut to whole seconds, because tv_sec leaves out the fraction that the object's
  // time may carry.
  EXPECT_EQ(object->getLastWriteTime() / 1000000, microsecondsOf(info.st_mtim.tv_sec) / 1000000);
  EXPECT_EQ(object->getAttributes(), 0);
  EXPECT_TRUE(object->getURI()->equals(*uriAt("song.mp3")));
}

// The slash marks the URI as a folder but must not end up in the name, nor leave it empty.
TEST_F(FileObjectTest, FolderWithTrailingSlashDescribesTheFolder) {
  ASSERT_EQ(::mkdir(at("Music").c_str(), 0755), 0);
  win32::CFileSystem fs;
  P<IFileObject> object = fs.getFileObject(*fileURI(at("Music") + "/"));
  EXPECT_EQ(object->getKind(), IFileObject::KindFolder);
  EXPECT_TRUE(object->mayHaveChildren());
  EXPECT_TRUE(object->mayHoldFiles());
  EXPECT_EQ(show(object->getName()), "Music");
}

TEST_F(FileObjectTest, MissingEntryThrowsFileNotFound) {
  win32::CFileSystem fs;
  EXPECT_THROW(fs.getFileObject(*uriAt("missing.txt")), CFileNotFoundError);
  // A missing parent folder must give the same error as a missing entry.
  EXPECT_THROW(fs.getFileObject(*uriAt("missing/deeper.txt")), CFileNotFoundError);
}

TEST_F(FileObjectTest, LinkDescribesItsTargetAndDanglingLinkItself) {
  ASSERT_EQ(::mkdir(at("target").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(at("target").c_str(), at("link").c_str()), 0);
  ASSERT_EQ(::symlink(at("gone").c_str(), at("dangling").c_str()), 0);
  win32::CFileSystem fs;
  EXPECT_TRUE(fs.getFileObject(*uriAt("link"))->isFolder());
  // With no target to describe, a dangling link counts as a file instead of raising the not-found
  // error.
  EXPECT_TRUE(fs.getFileObject(*uriAt("dangling"))->isFile());
}

TEST_F(FileObjectTest, ReadOnlyAttributeIsSetAndCleared) {
  writeFile(at("a.txt"), "x");
  win32::CFileSystem fs;
  P<IFileObject> object = fs.getFileObject(*uriAt("a.txt"));
  object->setAttributes(IFileObject::AttributeReadOnly);
  EXPECT_EQ(object->getAttributes(), IFileObject::AttributeReadOnly);
  struct stat info;
  ASSERT_EQ(::stat(at("a.txt").c_str(), &info), 0);
  // Read-only takes the write bits of owner, group and others, not just the owner's.
  EXPECT_EQ(info.st_mode & 0222, 0u);
  // A fresh object has nothing remembered, so this answer comes from the file itself.
  EXPECT_EQ(fs.getFileObject(*uriAt("a.txt"))->getAttributes(), IFileObject::AttributeReadOnly);

  object->setAttributes(0);
  EXPECT_EQ(object->getAttributes(), 0);
  ASSERT_EQ(::stat(at("a.txt").c_str(), &info), 0);
  // Only the owner's bit is checked, so the test does not fix what group and others get back.
  EXPECT_NE(info.st_mode & S_IWUSR, 0u);
}

// The leading dot makes the file hidden. Setting attributes without the hidden flag therefore
// cannot take it away, and it is still reported next to read-only.
TEST_F(FileObjectTest, HiddenFollowsTheName) {
  writeFile(at(".config"), "x");
  win32::CFileSystem fs;
  P<IFileObject> object = fs.getFileObject(*uriAt(".config"));
  EXPECT_EQ(object->getAttributes(), IFileObject::AttributeHidden);
  object->setAttributes(IFileObject::AttributeReadOnly);
  EXPECT_EQ(object->getAttributes(), IFileObject::AttributeHidden | IFileObject::AttributeReadOnly);
}

TEST_F(FileObjectTest, SetAttributesOfVanishedFileThrows) {
  writeFile(at("a.txt"), "x");
  win32::CFileSystem fs;
  P<IFileObject> object = fs.getFileObject(*uriAt("a.txt"));
  ASSERT_EQ(::unlink(at("a.txt").c_str()), 0);
  EXPECT_THROW(object->setAttributes(IFileObject::AttributeReadOnly), CFileNotFoundError);
  // The failed change must not leave read-only behind in the object, which still answers although
  // its file is gone.
  EXPECT_EQ(object->getAttributes(), 0);
}

TEST_F(FileObjectTest, CreationTimeSetIsSeenByNewObjects) {
  writeFile(at("a.txt"), "x");
  // A trial attribute finds out whether the file system supports them. Only ENOTSUP skips the
  // test; after another error it goes on.
  if (::setxattr(at("a.txt").c_str(), "user.probe", "1", 1, 0) != 0 && errno == ENOTSUP)
    GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
  win32::CFileSystem fs;
  P<IFileObject> object = fs.getFileObject(*uriAt("a.txt"));
  // 1000000000 + 2208988800 seconds, times 1000000, plus 123456 gives 3208988800123456. The odd
  // fraction would reveal a time stored only to the second or millisecond.
  const int64_t time = microsecondsOf(1000000000) + 123456;
  object->setCreationTime(time);
  EXPECT_EQ(object->getCreationTime(), time);
  EXPECT_EQ(fs.getFileObject(*uriAt("a.txt"))->getCreationTime(), time);
}

TEST_F(FileObjectTest, MountRootIsNamedAfterItsVolume) {
  win32::CFileSystem fs;
  P<IFileObject> root = fs.getFileObject(*fileURI("/"));
  EXPECT_TRUE(root->isFolder());
  std::string name = show(root->getName());
  // "/" or "Label (/)", by the root volume's label.
  EXPECT_TRUE(name == "/" || name.size() > 4) << name;
  // The closing bracket must appear exactly when there is a label. As " (/)" alone takes 4
  // characters, the length check above also demands a label that is not empty.
  EXPECT_EQ(name.back() == ')', name != "/");
}

} // namespace
} // namespace veko::test
