/*
 * Fills a file entry from a shell folder and a child ID list, with the same code for single
 * objects and cursors. init must run first: it sets kind, name, ID lists and URIs, and clears the
 * cached values. Size, times and icons are fetched on first request and then kept, while the type
 * name is asked for each time. Items with a file URI pass time and attribute changes on to a file
 * system object; others refuse them.
 */
#include "veko/win32/shell/CShellFileObject.h"

#include "veko/errors/CException.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/fs/CFileSystemFileObject.h"

namespace veko::win32 {

namespace {

// Attributes asked of every item: file system, folder, file-system
// ancestor, browsable, hidden, read-only.
constexpr uint32_t EntryAttributeMask = 0x780C0000;

} // namespace

// child is relative to parent. False means that none of the requested attributes was reported; the
// fields are filled in even then.
template <class Interface>
bool TShellEntry<Interface>::init(CShellFolder* parent, const CItemIDList& child) {
  folder = parent;
  uint32_t flags = folder->getAttributesOf(child, EntryAttributeMask);
  // A browsable folder (one the shell opens in place, like an archive)
  // counts as a file.
  bool isFolderItem = (flags & SFGAO_FOLDER) && !(flags & SFGAO_BROWSABLE);
  kind = isFolderItem ? KindFolder : KindFile;
  holdsFiles = isFolderItem && (flags & SFGAO_FILESYSANCESTOR);
  attributes = ((flags & SFGAO_HIDDEN) ? AttributeHidden : 0) | ((flags & SFGAO_READONLY) ? AttributeReadOnly : 0);
  // Some items may refuse a display name, so the parsing name stands in. If that fails too, the
  // exception reaches the caller with the entry partly filled.
  try {
    name = folder->getDisplayNameOf(child, SHGDN_INFOLDER);
  } catch (const CException&) {
    name = folder->getDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_FORPARSING);
  }
  // Stays null for an item outside the file system, and that null later selects the shell URI as
  // the main one.
  String path;
  if (flags & SFGAO_FILESYSTEM) {
    path = folder->getDisplayNameOf(child, SHGDN_FORPARSING);
    // Folder paths end with the separator, so their URIs are folder URIs.
    if (isFolderItem && !path.isNull() && !path.endsWith(String::fromLiteral(u"/"))) path = path + u"/";
  }
  itemIdList = createCItemIDListCopy(child);
  // The folder's list is copied first because append changes its target; the folder must keep its
  // own list.
  absoluteIdList = createCItemIDListCopy(folder->getIDList());
  absoluteIdList->append(*itemIdList);
  shellURI = itemIDListToShellURI(*absoluteIdList, kind == KindFolder);
  if (path.isNull()) {
    fileURI = nullptr;
    uri = shellURI;
  } else {
    fileURI = getPathes()->nativePathToURI(path);
    uri = fileURI;
  }
  // Forgets what was fetched for an earlier item, so an entry can be initialised again without
  // showing old times or icons.
  timesLoaded = false;
  iconLoaded[0] = iconLoaded[1] = false;
  icons[0] = icons[1] = nullptr;
  return flags != 0;
}

template <class Interface>
void TShellEntry<Interface>::loadTimes() {
  // One read serves all four getters. The flag is also set after a caught failure, so an
  // unreadable item answers -1 from then on without another attempt, until init runs again.
  if (timesLoaded) return;
  size = lastAccessTime = lastWriteTime = creationTime = -1;
  if (fileURI) {
    try {
      P<CFileSystemFileObject> entry;
      createCFileSystemFileObject(entry, *fileURI);
      size = entry->getSize();
      lastAccessTime = entry->getLastAccessTime();
      lastWriteTime = entry->getLastWriteTime();
      creationTime = entry->getCreationTime();
    } catch (const CException&) {
      // An item whose entry cannot be read has no size or times.
      size = lastAccessTime = lastWriteTime = creationTime = -1;
    }
  }
  timesLoaded = true;
}

template <class Interface>
int64_t TShellEntry<Interface>::getSize() {
  loadTimes();
  return size;
}

template <class Interface>
int64_t TShellEntry<Interface>::getLastAccessTime() {
  loadTimes();
  return lastAccessTime;
}

template <class Interface>
int64_t TShellEntry<Interface>::getLastWriteTime() {
  loadTimes();
  return lastWriteTime;
}

template <class Interface>
int64_t TShellEntry<Interface>::getCreationTime() {
  loadTimes();
  return creationTime;
}

template <class Interface>
void TShellEntry<Interface>::setCreationTime(int64_t time) {
  if (!fileURI) throw CReadOnlyError(uri ? uri->toString() : String());
  P<CFileSystemFileObject> entry;
  createCFileSystemFileObject(entry, *fileURI)->setCreationTime(time);
  // Updated after the write succeeded, and only if the cache is filled; otherwise the next
  // loadTimes reads the new time itself.
  if (timesLoaded) creationTime = time;
}

template <class Interface>
void TShellEntry<Interface>::setAttributes(int newAttributes) {
  if (!fileURI) throw CReadOnlyError(uri ? uri->toString() : String());
  P<CFileSystemFileObject> entry;
  createCFileSystemFileObject(entry, *fileURI)->setAttributes(newAttributes);
  // Reached only when the write did not throw, so a failed change keeps the old value.
  attributes = newAttributes;
}

template <class Interface>
P<IURI> TShellEntry<Interface>::getIconURI(bool open) {
  int slot = open ? 1 : 0;
  // Slot 0 is the closed icon, slot 1 the open one. A null answer is cached too, but an exception
  // leaves the slot unloaded and the next call tries again.
  if (!iconLoaded[slot]) {
    icons[slot] = folder && itemIdList ? folder->getIcon(*itemIdList, open) : nullptr;
    iconLoaded[slot] = true;
  }
  return icons[slot];
}

template <class Interface>
String TShellEntry<Interface>::getTypeName() {
  return folder && itemIdList ? folder->getTypeNameOf(*itemIdList) : String::fromLiteral(u"");
}

// The template bodies are in this source file, so each interface in use needs its instantiation
// here; another one would fail to link.
template class TShellEntry<IFileObject>;
template class TShellEntry<IFileObjectCursor>;

P<CShellFileObject>& createCShellFileObject(P<CShellFileObject>& out, CShellFolder* folder, const CItemIDList& child) {
  out = makeP<CShellFileObject>(folder, child);
  return out;
}

} // namespace veko::win32
