/*
 * Walks the shell namespace through cursors, folders and file objects and compares what they show
 * with files laid out in the temporary home. URIs are parsed into item lists, which a CShellFolder
 * binds or a CShellFileObject wraps as one entry. Virtual places such as the computer and the
 * trash are named by "shellid" URIs, items with a real path by "file" URIs. Refusals are checked
 * by exception type and, where callers may show it, by the exact message.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "veko/errors/CException.h"
#include "veko/files/IFileObject.h"
#include "veko/win32/shell/CDesktopFileObject.h"
#include "veko/win32/shell/CItemIDList.h"
#include "veko/win32/shell/CShellFileObject.h"
#include "veko/win32/shell/CShellFolder.h"
#include "veko/win32/shell/CShellFolderCursor.h"

namespace veko::test {

using win32::CItemIDList;
using win32::CShellFolder;
using win32::CShellFolderCursor;

namespace {

constexpr int Folder = IFileObject::KindFolder;
constexpr int File = IFileObject::KindFile;

// Parsing and binding happen while the cursor is created, so a bad URI throws from here and not
// from the first next().
P<CShellFolderCursor> cursorOf(const std::string& uriText) {
  P<CShellFolderCursor> cursor;
  return win32::createCShellFolderCursor(cursor, *CURI::create(String::fromUTF8(uriText)));
}

// A null list stands for the desktop, the root that display names and child lists are relative to
// in these tests.
P<CShellFolder> desktopFolder() {
  P<CShellFolder> folder;
  return win32::createCShellFolder(folder, nullptr);
}

// The shell entry of a desktop child, such as "shellid:/1f50".
P<win32::CShellFileObject> desktopChild(const std::string& shellText) {
  // The list must be relative to the desktop, since the desktop folder is passed as the parent of
  // the entry.
  P<CItemIDList> child = win32::shellURIToItemIDList(*CURI::create(String::fromUTF8(shellText)));
  P<CShellFolder> folder = desktopFolder();
  P<win32::CShellFileObject> entry;
  return win32::createCShellFileObject(entry, folder.get(), *child);
}

// The flag chooses which of two setters is tried. Other exceptions pass through, and a setter that
// succeeds yields "no error", which matches no expected message.
std::string readOnlyMessage(IFileObject& object, bool times) {
  try {
    if (times) object.setCreationTime(0);
    else object.setAttributes(IFileObject::AttributeHidden);
  } catch (const CReadOnlyError& e) {
    return e.getMessage().toStdString();
  }
  return "no error";
}

} // namespace

// Virtual places come first in a fixed order, with the home folder between the network and the
// trash. The rest follows by name without grouping folders: ".hidden", "a-folder", "b.txt". The
// files are written in another order, so creation order would not pass.
TEST_F(ShellFolderTest, DesktopListsComputerAndNetworkFirst) {
  writeFile(desktop / "b.txt", "bee");
  writeFile(desktop / ".hidden", "");
  std::filesystem::create_directory(desktop / "a-folder");

  P<CShellFolderCursor> cursor = cursorOf("shellid:/");
  // Before the first step the entry is not there yet.
  EXPECT_EQ(cursor->getKind(), IFileObject::KindUnknown);
  EXPECT_TRUE(cursor->getName().isEmpty());
  EXPECT_EQ(cursor->getAttributes(), 0);

  std::vector<SEntry> expected = {
      {"Computer", "shellid:/1f50/", Folder, 0},
      {"Network", "shellid:/1f58/", Folder, 0},
      {"Home", fileURIText(home, true), Folder, 0},
      {"Trash", "shellid:/1f60/", Folder, 0},
      {".hidden", fileURIText(desktop / ".hidden", false), File, IFileObject::AttributeHidden},
      {"a-folder", fileURIText(desktop / "a-folder", true), Folder, 0},
      {"b.txt", fileURIText(desktop / "b.txt", false), File, 0},
  };
  EXPECT_EQ(entriesOf(*cursor), expected);
  // entriesOf() has already run to the end; a further step must go on answering false.
  EXPECT_FALSE(cursor->next());
}

TEST_F(ShellFolderTest, OtherFoldersKeepTheirOrderAndNestedCursorsWork) {
  writeFile(home / "music" / "b.mp3", "");
  writeFile(home / "music" / "a" / "song.mp3", "12345");
  P<CShellFolderCursor> cursor = cursorOf(fileURIText(home / "music", true));
  ASSERT_TRUE(cursor->next());
  EXPECT_EQ(cursor->getName().toStdString(), "a");
  EXPECT_TRUE(cursor->mayHoldFiles());
  // The child cursor has its own position: it is run to its end before the outer one moves on to
  // "b.mp3".
  P<IFileObjectCursor> child = cursor->getChildCursor();
  ASSERT_TRUE(child->next());
  EXPECT_EQ(child->getName().toStdString(), "song.mp3");
  EXPECT_EQ(child->getSize(), 5);
  EXPECT_GT(child->getLastWriteTime(), 0);
  EXPECT_FALSE(child->next());

  ASSERT_TRUE(cursor->next());
  EXPECT_EQ(cursor->getName().toStdString(), "b.mp3");
  // A file has no children: its cursor cannot bind.
  try {
    // The failure comes from making the cursor, not from stepping it.
    cursor->getChildCursor();
    ADD_FAILURE() << "a file gave a cursor";
  } catch (const CError& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "Error binding to shell folder.");
  }
  EXPECT_FALSE(cursor->next());
}

// The mounted volumes differ between machines, so the test looks for the root volume and otherwise
// checks just that the URIs end in "/".
TEST_F(ShellFolderTest, ComputerListsTheMountPoints) {
  std::vector<SEntry> volumes = entriesOf(*cursorOf("shellid:/1f50/"));
  auto rootVolume = std::find_if(volumes.begin(), volumes.end(), [](const SEntry& e) { return e.uri == "file:///"; });
  ASSERT_NE(rootVolume, volumes.end());
  EXPECT_EQ(rootVolume->name, "/");
  EXPECT_EQ(rootVolume->kind, Folder);
  for (const SEntry& volume : volumes) EXPECT_EQ(volume.uri.back(), '/') << volume.uri;
  // The network has no neighbourhood here.
  EXPECT_TRUE(entriesOf(*cursorOf("shellid:/1f58/")).empty());
}

// Virtual items have no file behind them, so both setters are refused and size and times answer
// -1, which differs from a real size of 0.
TEST_F(ShellFolderTest, VirtualItemsAndTheDesktopAreReadOnly) {
  P<win32::CDesktopFileObject> desktopObject;
  win32::createCDesktopFileObject(desktopObject);
  EXPECT_EQ(desktopObject->getURI()->toString().toStdString(), "shellid:/");
  EXPECT_TRUE(desktopObject->isFolder());
  EXPECT_TRUE(desktopObject->mayHaveChildren());
  EXPECT_EQ(desktopObject->getName().toStdString(), "Desktop");

  struct Case {
    IFileObject* object;
    // The name inside the error message: the desktop is called by a word, the other items by their
    // URI with the closing "/", although they were parsed without it.
    const char* description;
  };
  P<win32::CShellFileObject> computer = desktopChild("shellid:/1f50");
  P<win32::CShellFileObject> network = desktopChild("shellid:/1f58");
  P<win32::CShellFileObject> trashItem = desktopChild("shellid:/1f60");
  Case cases[] = {
      {desktopObject.get(), "desktop"},
      {computer.get(), "shellid:/1f50/"},
      {network.get(), "shellid:/1f58/"},
      {trashItem.get(), "shellid:/1f60/"},
  };
  for (const Case& c : cases) {
    std::string expected = std::string("The object (") + c.description + ") is read-only and cannot be changed.";
    EXPECT_EQ(readOnlyMessage(*c.object, false), expected);
    EXPECT_EQ(readOnlyMessage(*c.object, true), expected);
    EXPECT_EQ(c.object->getSize(), -1) << c.description;
    EXPECT_EQ(c.object->getCreationTime(), -1) << c.description;
    EXPECT_EQ(c.object->getLastWriteTime(), -1) << c.description;
  }
  // mayHoldFiles() is not the same as being a folder: the trash is listed as one on the desktop
  // and still answers false.
  EXPECT_TRUE(computer->mayHoldFiles());
  EXPECT_FALSE(trashItem->mayHoldFiles());
}

TEST_F(ShellFolderTest, FileSystemItemsChangeThroughTheFileSystem) {
  writeFile(desktop / "notes.txt", "four");
  // A name without a path is looked up in the folder that parses it, here the desktop, so the
  // result is a child list that fits this parent.
  P<CItemIDList> child = desktopFolder()->parseDisplayName(String::fromLatin1("notes.txt"));
  P<win32::CShellFileObject> entry;
  win32::createCShellFileObject(entry, desktopFolder().get(), *child);
  EXPECT_EQ(entry->getURI()->toString().toStdString(), fileURIText(desktop / "notes.txt", false));
  EXPECT_EQ(entry->getSize(), 4);
  entry->setAttributes(IFileObject::AttributeReadOnly);
  EXPECT_EQ(entry->getAttributes(), IFileObject::AttributeReadOnly);
  struct stat info;
  ASSERT_EQ(::stat((desktop / "notes.txt").c_str(), &info), 0);
  // The read-only attribute has to reach the disk: 0222 covers the write bits of owner, group and
  // others, and all three must be gone.
  EXPECT_EQ(info.st_mode & 0222, 0u);
  // The shell URI stays the item's name in the namespace.
  EXPECT_EQ(entry->getShellURI()->toString().toStdString(), "shellid:/316e6f7465732e747874");
}

TEST_F(ShellFolderTest, ParsingNames) {
  writeFile(desktop / "x.txt", "");
  P<CShellFolder> folder = desktopFolder();
  // The long-path prefix is tried once more without it.
  P<CItemIDList> viaPrefix = folder->parseDisplayName(u"\\\\?\\" + text(desktop / "x.txt"));
  P<CItemIDList> direct = folder->parseDisplayName(text(desktop / "x.txt"));
  EXPECT_TRUE(viaPrefix->equals(*direct));
  // A full path starts at the root of the namespace, even for a file on the desktop. The first
  // item has 2 + 2 = 4 bytes; an item for x.txt itself would have 2 + 1 + 5 = 8.
  EXPECT_EQ(win32::getItemSize(direct->getFirstItem()), 4);

  struct Case {
    String name;
    // The code is printed as a signed 32-bit number, which makes failures negative: 0x80070002
    // appears as -2147024894.
    const char* result;
  } cases[] = {
      {text(root / "missing"), "-2147024894"},      // not found
      {String::fromLatin1("::{nothing}"), "-2147024894"},
      {String::fromLatin1("a/../../etc"), "-2147024809"}, // no climbing out of a folder
  };
  for (const Case& c : cases) {
    try {
      folder->parseDisplayName(c.name);
      ADD_FAILURE() << c.name.toStdString();
    } catch (const CError& e) {
      EXPECT_EQ(e.getMessage().toStdString(),
                "Error obtaining ITEMIDLIST from path or name:" + c.name.toStdString() + " result:" + c.result);
    }
  }
}

// The scheme is refused first, then the format of the text; lists that parse well but lead nowhere
// fail at binding with a general CError.
TEST_F(ShellFolderTest, CursorURIsOfOtherSchemesAndBadListsAreRefused) {
  EXPECT_THROW(cursorOf("http://example.invalid/"), CURITypeNotSupportedError);
  EXPECT_THROW(cursorOf("shellid:1f50"), CURIFormatError);
  // An item this namespace never makes binds to nothing.
  EXPECT_THROW(cursorOf("shellid:/7777/"), CError);
  // Items that would climb out of their folder are no names.
  EXPECT_THROW(cursorOf("shellid:/1f48/312e2e/"), CError);
}

TEST_F(ShellFolderTest, SymbolicLinksAreFollowed) {
  writeFile(root / "target" / "inner.txt", "");
  std::filesystem::create_directory_symlink(root / "target", desktop / "link");
  std::vector<SEntry> entries = entriesOf(*cursorOf(fileURIText(desktop / "link", true)));
  // Stops here on a wrong count, since the next lines read the first element.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "inner.txt");
  // Through the link, not its target: the path names what the user opened.
  EXPECT_EQ(entries[0].uri, fileURIText(desktop / "link" / "inner.txt", false));
}

// The shown name is the last part of Path in the info file with its escapes decoded, so
// "My%20Song.mp3" becomes "My Song.mp3". The URI keeps the stored name "song.mp3", where the data
// really lies. Without an info file the stored name is shown. The order follows the stored names,
// "plain.txt" before "song.mp3".
TEST_F(ShellFolderTest, TheTrashIsTheRecycleBin) {
  writeFile(trash / "files" / "song.mp3", "la");
  writeFile(trash / "info" / "song.mp3.trashinfo",
            "[Trash Info]\nPath=/music/My%20Song.mp3\nDeletionDate=2024-01-01T10:00:00\n");
  writeFile(trash / "files" / "plain.txt", "");
  std::vector<SEntry> expected = {
      {"plain.txt", fileURIText(trash / "files" / "plain.txt", false), File, 0},
      {"My Song.mp3", fileURIText(trash / "files" / "song.mp3", false), File, 0},
  };
  EXPECT_EQ(entriesOf(*cursorOf("shellid:/1f60/")), expected);
}

} // namespace veko::test

namespace veko::test {

// System items have fixed icons and one common type name, while the icon of an ordinary folder
// also depends on whether it is shown open.
TEST_F(ShellFolderTest, IconsAndTypesOfItems) {
  std::filesystem::create_directory(desktop / "folder");
  P<CShellFolder> folder = desktopFolder();
  P<CItemIDList> child = folder->parseDisplayName(String::fromLatin1("folder"));
  struct Case {
    std::string shellText;
    bool open;
    const char* icon;
  } cases[] = {
      {"shellid:/1f50", false, "winsysicon:6"},
      {"shellid:/1f58", false, "winsysicon:5"},
      {"shellid:/1f60", false, "winsysicon:9"},
  };
  for (const Case& c : cases) {
    P<CItemIDList> item = win32::shellURIToItemIDList(*CURI::create(String::fromUTF8(c.shellText)));
    EXPECT_EQ(folder->getIcon(*item, c.open)->toString().toStdString(), c.icon) << c.shellText;
    EXPECT_EQ(folder->getTypeNameOf(*item).toStdString(), "System Folder");
  }
  EXPECT_EQ(folder->getIcon(*child, false)->toString().toStdString(), "winsysicon:3");
  EXPECT_EQ(folder->getIcon(*child, true)->toString().toStdString(), "winsysicon:4");
  EXPECT_EQ(folder->getTypeNameOf(*child).toStdString(), "File folder");
  P<win32::CDesktopFileObject> desktopObject;
  EXPECT_EQ(win32::createCDesktopFileObject(desktopObject)->getIconURI(false)->toString().toStdString(),
            "winsysicon:7");
}

} // namespace veko::test
