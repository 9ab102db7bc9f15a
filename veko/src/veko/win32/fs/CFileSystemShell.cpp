// The shell side of the osfs file system: "shellid" URIs, the shell's
// icons of entries and the file system's own icon. The shell namespace's
// objects answer through these functions; until they exist each answers as
// a file system without a shell would.
#include "veko/errors/CException.h"
#include "veko/files/IFileObject.h"
#include "veko/files/IFileObjectCursor.h"
#include "veko/system/IIconFactory.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/fs/CFileSystem.h"
#include "veko/win32/shell/CItemIDList.h"
#include "veko/win32/shell/CDesktopFileObject.h"
#include "veko/win32/shell/CShellFileObject.h"
#include "veko/win32/shell/CShellFolder.h"
#include "veko/win32/shell/CShellFolderCursor.h"
#include "veko/win32/shell/ShellNamespace.h"

namespace veko::win32 {

namespace {

// A 16 x 16 drive: a grey case with a dark slot and a green light. Pixels
// as bytes red, green, blue, alpha; the icon factory takes blue first.
const uint32_t* getOwnIconPixels() {
  static uint32_t pixels[256];
  static bool made = [] {
    const uint32_t clear = 0x00000000, edge = 0xFF505050, body = 0xFFC0C0C0, shade = 0xFF909090,
                   slot = 0xFF303030, light = 0xFF30C030;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        uint32_t p = clear;
        if (y >= 4 && y <= 11 && x >= 1 && x <= 14) {
          bool border = y == 4 || y == 11 || x == 1 || x == 14;
          p = border ? edge : (y >= 9 ? shade : body);
          if (y == 7 && x >= 3 && x <= 9) p = slot;
          if (y == 9 && (x == 12 || x == 11)) p = light;
        }
        pixels[y * 16 + x] = p;
      }
    }
    return true;
  }();
  (void)made;
  return pixels;
}

} // namespace

P<CItemIDList> CFileSystem::parseShellPath(const String& path) {
  P<CShellFolder> desktop;
  return createCShellFolder(desktop, nullptr)->parseDisplayName(path);
}

String CFileSystem::getShellItemPath(const CItemIDList& list) {
  // The list of "shellid:/" holds nothing: the desktop, as the empty list.
  static const uint8_t desktopList[2] = {0, 0};
  const ITEMIDLIST* raw = list.isNull() ? reinterpret_cast<const ITEMIDLIST*>(desktopList) : list.get();
  String path;
  if (!getPathFromIDList(raw, path) || path.isEmpty()) {
    throw CError(String::fromLatin1("The ITEMIDLIST does not refer to a path."));
  }
  return path;
}

P<IFileObject> CFileSystem::createShellFileObject(const CItemIDList& list) {
  P<CItemIDList> parent, last;
  list.split(parent, last);
  if (!parent) {
    P<CDesktopFileObject> desktop;
    return createCDesktopFileObject(desktop);
  }
  P<CShellFolder> folder;
  createCShellFolder(folder, parent.get());
  P<CShellFileObject> entry;
  return createCShellFileObject(entry, folder.get(), *last);
}

P<IFileObjectCursor> CFileSystem::createShellFolderCursor(const IURI& folder) {
  P<CShellFolderCursor> cursor;
  return createCShellFolderCursor(cursor, folder);
}

P<IURI> CFileSystem::getPathIcon(const IURI& uri, bool open) {
  try {
    P<CItemIDList> list = parseShellPath(getPathes()->uriToNativePath(uri, false));
    P<CItemIDList> parent, last;
    list->split(parent, last);
    if (!parent) {
      P<CDesktopFileObject> desktop;
      return createCDesktopFileObject(desktop)->getIconURI(open);
    }
    // The parsed list's own last item: parsing the entry's name again in
    // its folder gives the same item.
    P<CShellFolder> folder;
    return createCShellFolder(folder, parent.get())->getIcon(*last, open);
  } catch (const CException&) {
    return nullptr;
  }
}

P<IURI> CFileSystem::createOwnIcon() {
  uint32_t swapped[256];
  const uint32_t* pixels = getOwnIconPixels();
  for (int i = 0; i < 256; ++i) {
    uint32_t p = pixels[i];
    swapped[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
  }
  return getIconFactory()->makeIconURI(swapped, 64, 16);
}

} // namespace veko::win32
