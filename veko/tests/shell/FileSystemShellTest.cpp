/*
 * Asks one file system object for objects, cursors, paths and icons, and expects "shellid" URIs to
 * be answered by the shell namespace. Plain file URIs take the opposite way and are traced back to
 * the shell root. The desktop is the temporary one of ShellFolderTest, so the user's own files
 * play no part.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "veko/containers/IConstArray.h"
#include "veko/errors/CException.h"
#include "veko/files/IFileObject.h"
#include "veko/win32/fs/CFileSystem.h"
#include "veko/win32/singletons/Creators.h"

namespace veko::test {

namespace {

// The index is passed on unchecked, so a test has to assert the count before it reads an element.
std::string textAt(IConstArray& array, int32_t index) {
  return const_cast<IBase*>(array.getAt(index))->toString().toStdString();
}

} // namespace

// The osfs file system hands "shellid" URIs to the shell namespace.
TEST_F(ShellFolderTest, FileSystemRoutesShellURIs) {
  P<win32::CFileSystem> fileSystem;
  win32::createCFileSystem(fileSystem);
  writeFile(desktop / "a.txt", "abc");

  P<IFileObject> desktopObject = fileSystem->getFileObject(*uri("shellid:/"));
  EXPECT_EQ(desktopObject->getURI()->toString().toStdString(), "shellid:/");
  EXPECT_THROW(desktopObject->setAttributes(0), CReadOnlyError);

  P<IFileObject> computer = fileSystem->getFileObject(*uri("shellid:/1f50/"));
  EXPECT_EQ(computer->getName().toStdString(), "Computer");
  EXPECT_TRUE(computer->isFolder());

  P<IFileObjectCursor> browse = fileSystem->getBrowseCursor(*uri("shellid:/"));
  ASSERT_TRUE(browse->next());
  EXPECT_EQ(browse->getURI()->toString().toStdString(), "shellid:/1f50/");

  // A shell item with a path resolves to its file, and back to a path from
  // the root.
  EXPECT_EQ(win32::CFileSystem::resolveToFileURI(*uri("shellid:/"))->toString().toStdString(),
            fileURIText(desktop, true));
  P<IConstArray> steps = fileSystem->getPathFromRoot(*uri(fileURIText(desktop / "a.txt", false)));
  // Only the two leading steps and the last are compared, because the folders between them depend
  // on where the temporary folder lies.
  ASSERT_GE(steps->getCount(), 3);
  EXPECT_EQ(textAt(*steps, 0), "shellid:/");
  EXPECT_EQ(textAt(*steps, 1), "shellid:/1f50/");
  // The last step is expected with a closing "/", although a.txt is a plain file.
  EXPECT_EQ(textAt(*steps, steps->getCount() - 1),
            fileURIText(desktop / "a.txt", true));

  EXPECT_NE(win32::CFileSystem::getPathIcon(*uri(fileURIText(desktop / "a.txt", false)), false), nullptr);
}

} // namespace veko::test
