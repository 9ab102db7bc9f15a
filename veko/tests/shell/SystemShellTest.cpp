/*
 * Exercises the shell functions of the system object that work on raw ITEMIDLIST pointers:
 * versions, splitting and copying, binding, paths, link targets and the trash. Input lists come
 * either from byte vectors or from paths parsed by the desktop folder, and both stay owned by the
 * test. Lists returned as raw pointers belong to the caller and go back through freeShellMemory().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "veko/base/Cast.h"
#include "veko/system/ISystem.h"
#include "veko/win32/IWin32System.h"
#include "veko/win32/shell/CItemIDList.h"
#include "veko/win32/shell/CShellFolder.h"
#include "veko/win32/shell/ShellNamespace.h"

namespace veko::test {

using win32::CItemIDList;
using win32::ITEMIDLIST;
using win32::IWin32System;
using win32::ShellInterfaceId;

namespace {

IWin32System& shellSystem() {
  auto* system = castTo<IWin32System>(getSystem().get());
  EXPECT_NE(system, nullptr);
  return *system;
}

using Bytes = std::vector<uint8_t>;

// The length includes the terminator, so an empty list gives {0, 0} and a null pointer gives no
// bytes.
Bytes bytesOf(const ITEMIDLIST* list) {
  const auto* raw = reinterpret_cast<const uint8_t*>(list);
  return raw ? Bytes(raw, raw + win32::getItemIDListLength(list)) : Bytes();
}

// Borrows the vector's memory: the vector has to outlive the pointer and must not be resized
// meanwhile.
const ITEMIDLIST* rawList(const Bytes& bytes) { return reinterpret_cast<const ITEMIDLIST*>(bytes.data()); }

// An absolute list parsed from a path, owned by the returned object.
P<CItemIDList> listOfPath(const std::filesystem::path& path) {
  P<win32::CShellFolder> desktop;
  win32::createCShellFolder(desktop, nullptr);
  return desktop->parseDisplayName(String::fromUTF8(path.string()));
}

// A null path gets a text of its own, so that it is not taken for an empty one.
std::string pathText(IWin32System& system, const ITEMIDLIST* list, bool resolve) {
  String path = system.getItemIDListPath(list, resolve);
  return path.isNull() ? std::string("<null>") : path.toStdString();
}

} // namespace

// A version is packed as major * 0x10000 + minor, so 0x6000A is 6.10: it satisfies 6.10 but not
// 6.11. A library that is not known answers 0.
TEST(ShellLibraryVersions, AnswerAsTheNewestKnown) {
  IWin32System& system = shellSystem();
  EXPECT_EQ(system.getDllVersion(String::fromLatin1("SHELL32.DLL")), 0x60002u);
  EXPECT_EQ(system.getDllVersion(String::fromLatin1("no-such-library-here")), 0u);
  EXPECT_EQ(system.getComCtl32Version(), 0x6000Au);
  EXPECT_TRUE(system.isComCtl32VersionAtLeast(6, 0));
  EXPECT_TRUE(system.isComCtl32VersionAtLeast(6, 10));
  EXPECT_FALSE(system.isComCtl32VersionAtLeast(6, 11));
  EXPECT_TRUE(system.isShell32VersionAtLeast(6, 0));
  EXPECT_FALSE(system.isShlwapiVersionAtLeast(7, 0));
  // The minor part is not cut to 16 bits.
  EXPECT_FALSE(system.isShell32VersionAtLeast(5, 0x20000));
}

// The empty list splits into two empty lists here, whereas CItemIDList::split() gives no parent
// for it.
TEST(ShellItemIDLists, SplitAndCopy) {
  IWin32System& system = shellSystem();
  struct Case {
    Bytes list, parent, last;
  } cases[] = {
      {{0, 0}, {0, 0}, {0, 0}},
      {{4, 0, 0x1F, 0x50, 0, 0}, {0, 0}, {4, 0, 0x1F, 0x50, 0, 0}},
      {{4, 0, 0x1F, 0x50, 3, 0, 0x2F, 0, 0}, {4, 0, 0x1F, 0x50, 0, 0}, {3, 0, 0x2F, 0, 0}},
  };
  for (const Case& c : cases) {
    ITEMIDLIST* last = nullptr;
    ITEMIDLIST* parent = system.splitItemIDList(rawList(c.list), &last);
    EXPECT_EQ(bytesOf(parent), c.parent);
    EXPECT_EQ(bytesOf(last), c.last);
    ITEMIDLIST* copy = system.copyItemIDList(rawList(c.list));
    EXPECT_EQ(bytesOf(copy), c.list);
    // Parent, last part and copy are separate blocks, and each is freed on its own.
    system.freeShellMemory(parent);
    system.freeShellMemory(last);
    system.freeShellMemory(copy);
  }
}

TEST_F(ShellFolderTest, BindingAndPaths) {
  IWin32System& system = shellSystem();
  Bytes desktopList = {0, 0};
  EXPECT_NE(castTo<win32::IShellFolder>(system.bindToObject(rawList(desktopList), ShellInterfaceId::ShellFolder).get()),
            nullptr);
  EXPECT_NE(system.getDesktopShellFolder(), nullptr);

  std::filesystem::create_directory(desktop / "Music");
  writeFile(desktop / "Music" / "a.mp3", "");
  P<CItemIDList> music = listOfPath(desktop / "Music");
  P<CItemIDList> song = listOfPath(desktop / "Music" / "a.mp3");
  P<CItemIDList> rootVolume = listOfPath("/");
  Bytes computer = {4, 0, 0x1F, 0x50, 0, 0};

  ITEMIDLIST* last = nullptr;
  // Returns the folder that holds the song and stores the song's own item in last, as a new list
  // that the caller frees.
  P<IBase> parent = system.bindToParent(song->get(), ShellInterfaceId::ShellFolder, &last);
  EXPECT_NE(castTo<win32::IShellFolder>(parent.get()), nullptr);
  // The size is 2 + 1 + 5 = 8: the size field, the byte 0x31 and the five characters of the name.
  EXPECT_EQ(bytesOf(last), (Bytes{8, 0, 0x31, 'a', '.', 'm', 'p', '3', 0, 0}));
  system.freeShellMemory(last);
  // A file is no folder to bind to.
  EXPECT_EQ(system.bindToObject(song->get(), ShellInterfaceId::ShellFolder), nullptr);

  // Folders get a closing "/" and files do not; the root keeps its single one. The computer has no
  // path, while the desktop, though it is the root of the namespace, answers with its real folder.
  struct Case {
    const ITEMIDLIST* list;
    std::string path;
  } cases[] = {
      {music->get(), (desktop / "Music").string() + "/"},
      {song->get(), (desktop / "Music" / "a.mp3").string()},
      {rootVolume->get(), "/"},
      {rawList(computer), "<null>"},
      {rawList(desktopList), desktop.string() + "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(pathText(system, c.list, false), c.path);
  EXPECT_EQ(system.getItemIDListURI(rawList(computer), false), nullptr);
  EXPECT_EQ(system.getItemIDListURI(music->get(), false)->toString().toStdString(),
            fileURIText(desktop / "Music", true));
}

TEST_F(ShellFolderTest, LinkTargets) {
  IWin32System& system = shellSystem();
  writeFile(root / "real" / "song.mp3", "");
  std::filesystem::create_directory_symlink(root / "real", desktop / "folder-link");
  std::filesystem::create_symlink(root / "real" / "song.mp3", desktop / "song-link.mp3");
  std::filesystem::create_symlink(root / "gone", desktop / "dangling");
  writeFile(desktop / "plain.txt", "");
  // The temporary folder may itself lie behind a link, so the expected target is built from the
  // canonical path.
  std::string realFolder = std::filesystem::canonical(root / "real").string();

  P<CItemIDList> folderLink = listOfPath(desktop / "folder-link");
  // Without resolving, the link keeps its own path but is already treated as a folder, hence the
  // "/".
  EXPECT_EQ(pathText(system, folderLink->get(), false), (desktop / "folder-link").string() + "/");
  EXPECT_EQ(pathText(system, folderLink->get(), true), realFolder + "/");
  P<CItemIDList> songLink = listOfPath(desktop / "song-link.mp3");
  EXPECT_EQ(pathText(system, songLink->get(), true), realFolder + "/song.mp3");

  // No link, or a link to nothing: a copy when asked for, else nothing.
  P<CItemIDList> plain = listOfPath(desktop / "plain.txt");
  P<CItemIDList> dangling = listOfPath(desktop / "dangling");
  for (const CItemIDList* list : {plain.get(), dangling.get()}) {
    EXPECT_EQ(system.getLinkTarget(list->get(), false), nullptr);
    ITEMIDLIST* copy = system.getLinkTarget(list->get(), true);
    // The copy has equal bytes but its own memory, so freeing it leaves the input list intact.
    EXPECT_EQ(bytesOf(copy), bytesOf(list->get()));
    system.freeShellMemory(copy);
  }
  // Resolving falls back to the link's own path, without a "/" since there is no folder behind it.
  EXPECT_EQ(pathText(system, dangling->get(), true), (desktop / "dangling").string());
}

TEST_F(ShellFolderTest, RecycleBinIsTheTrash) {
  IWin32System& system = shellSystem();
  // The fixture sets the path of the trash but does not create it, and the checks below need it on
  // disk.
  std::filesystem::create_directories(trash / "files");
  std::filesystem::create_directory(home / "ordinary");
  // The closing "/" makes no difference, and the match is for the trash folder itself: its "files"
  // subfolder does not count.
  EXPECT_TRUE(system.isRecycleBin(*uri(fileURIText(trash, true))));
  EXPECT_TRUE(system.isRecycleBin(*uri(fileURIText(trash, false))));
  EXPECT_FALSE(system.isRecycleBin(*uri(fileURIText(home / "ordinary", true))));
  EXPECT_FALSE(system.isRecycleBin(*uri(fileURIText(trash / "files", true))));
  // A URI without a native path has no place to parse.
  EXPECT_FALSE(system.isRecycleBin(*uri("shellid:/1f60/")));
  // A path that does not exist answers false instead of throwing.
  EXPECT_FALSE(system.isRecycleBin(*uri(fileURIText(root / "missing", true))));
}

} // namespace veko::test
