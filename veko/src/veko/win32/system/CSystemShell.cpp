// The root object's shell services: library versions and operations on raw
// item ID lists of the shell namespace (win32/shell/). None takes the
// system mutex.
#include <cstring>

#include "veko/base/Cast.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/IDynamicLibrary.h"
#include "veko/win32/shell/ItemIDList.h"
#include "veko/win32/shell/ShellNamespace.h"
#include "veko/win32/system/CSystem.h"

namespace veko::win32 {

namespace {

constexpr uint32_t version(uint32_t major, uint32_t minor) { return (major << 16) | minor; }

// What a library without a version of its own counts as.
constexpr uint32_t FallbackVersion = version(4, 0);

// The shell libraries do not exist here; they answer as the versions of the
// newest Windows the system knows (8: shell32 and shlwapi 6.2, the common
// controls 6.10).
struct SKnownLibrary {
  const char16_t* name;
  uint32_t version;
};
constexpr SKnownLibrary KnownLibraries[] = {
    {u"shell32.dll", version(6, 2)},
    {u"shlwapi.dll", version(6, 2)},
    {u"comctl32.dll", version(6, 10)},
};

// The DllGetVersion record: 20 bytes, the size first.
struct SDllVersionInfo {
  uint32_t size;
  uint32_t majorVersion;
  uint32_t minorVersion;
  uint32_t buildNumber;
  uint32_t platformId;
};
// The record crosses into a separately built library, so its layout must be exactly five 32-bit
// fields without padding.
static_assert(sizeof(SDllVersionInfo) == 20);
using DllGetVersionFunction = int32_t (*)(SDllVersionInfo*);

// The cache holds -1 until the first answer. A library that reports 0 is stored as the fallback
// 4.0 (0x00040000), so the failure is remembered and the library is not asked again.
uint32_t cachedVersion(std::atomic<int32_t>& cache, const char16_t* library, CSystem& system) {
  if (cache.load() == -1) {
    // Two threads may both ask; both store the same value.
    uint32_t found = system.getDllVersion(String::fromLiteral(library));
    cache.store(static_cast<int32_t>(found ? found : FallbackVersion));
  }
  return static_cast<uint32_t>(cache.load());
}

// A list of the items before `item` (an item of `list` or its terminator).
ITEMIDLIST* listUpTo(const ITEMIDLIST* list, const SHITEMID* item) {
  // The distance in bytes between the two pointers. With a first item of 20 bytes and `item` being
  // the second, the length is 20; with `item` being the first, it is 0.
  size_t length = static_cast<size_t>(reinterpret_cast<const uint8_t*>(item) - reinterpret_cast<const uint8_t*>(list));
  return allocateItemIDList(list, length);
}

} // namespace

// Returns the packed version, or 0 when the library cannot be loaded, has no DllGetVersion or
// reports an error. Names in the table are matched without regard to case and answered before any
// loading is tried.
uint32_t CSystem::getDllVersion(const String& libraryName) {
  for (const SKnownLibrary& known : KnownLibraries) {
    if (libraryName.equalsIgnoreCase(String::fromLiteral(known.name))) return known.version;
  }
  // Any other library: ours, from the program folder, when it tells its
  // version the way the shell libraries do.
  P<IDynamicLibrary> library = getDynamicLibraryLoader()->loadLibrary(libraryName);
  if (!library) return 0;
  auto getVersion = reinterpret_cast<DllGetVersionFunction>(library->getSymbol(String::fromLiteral(u"DllGetVersion")));
  if (!getVersion) return 0;
  SDllVersionInfo info{};
  // The caller states the record's size before the call; DllGetVersion uses it to tell which form
  // of the record it was given.
  info.size = sizeof info;
  // Only S_OK counts; another success code is treated as no version.
  if (getVersion(&info) != S_OK) return 0;
  return version(info.majorVersion, info.minorVersion);
}

uint32_t CSystem::getShell32Version() { return cachedVersion(shell32Version, u"shell32.dll", *this); }

uint32_t CSystem::getShlwapiVersion() { return cachedVersion(shlwapiVersion, u"shlwapi.dll", *this); }

uint32_t CSystem::getComCtl32Version() { return cachedVersion(comctl32Version, u"comctl32.dll", *this); }

bool CSystem::isShell32VersionAtLeast(uint32_t major, uint32_t minor) {
  return getShell32Version() >= version(major, minor);
}

bool CSystem::isShlwapiVersionAtLeast(uint32_t major, uint32_t minor) {
  return getShlwapiVersion() >= version(major, minor);
}

// With the table's 6.10, a question for 6.2 compares 0x0006000A with 0x00060002 and is true.
bool CSystem::isComCtl32VersionAtLeast(uint32_t major, uint32_t minor) {
  return getComCtl32Version() >= version(major, minor);
}

void* CSystem::allocateShellMemory(size_t size) { return win32::allocateShellMemory(size); }

void CSystem::freeShellMemory(void* block) { win32::freeShellMemory(block); }

ITEMIDLIST* CSystem::copyItemIDList(const ITEMIDLIST* list) { return copyRawItemIDList(list); }

// Returns the list without its last item and, if `last` is given, stores that item as a list of
// its own. Both are new allocations that the caller frees with freeShellMemory; `list` is left as
// it was.
ITEMIDLIST* CSystem::splitItemIDList(const ITEMIDLIST* list, ITEMIDLIST** last) {
  const SHITEMID* lastItem = getLastItem(list);
  if (!lastItem) {
    // The desktop: two empty lists.
    if (last) *last = allocateItemIDList(nullptr, 0);
    return allocateItemIDList(nullptr, 0);
  }
  ITEMIDLIST* parent = listUpTo(list, lastItem);
  if (last) *last = allocateItemIDList(lastItem, getItemSize(lastItem));
  return parent;
}

P<IShellFolder> CSystem::getDesktopShellFolder() {
  P<IShellFolder> desktop;
  if (failed(win32::getDesktopFolder(desktop))) return nullptr;
  return desktop;
}

P<IBase> CSystem::bindToObject(const ITEMIDLIST* list, ShellInterfaceId iid) {
  P<IShellFolder> desktop = getDesktopShellFolder();
  if (!desktop) return nullptr;
  P<IBase> object;
  // An empty list means the desktop itself. There is no item to bind to, so the desktop folder is
  // asked for the interface directly.
  HRESULT result = isEmptyItemIDList(list) ? desktop->queryInterface(iid, object)
                                           : desktop->bindToObject(list, iid, object);
  return failed(result) ? nullptr : object;
}

// Binds to the folder that holds the list's last item. On success the caller owns `*last`; on
// failure it is null and there is nothing to free.
P<IBase> CSystem::bindToParent(const ITEMIDLIST* list, ShellInterfaceId iid, ITEMIDLIST** last) {
  if (last) *last = nullptr;
  ITEMIDLIST* parent = splitItemIDList(list, last);
  P<IBase> object = parent ? bindToObject(parent, iid) : nullptr;
  // The parent list was needed only for the bind. `*last` is a separate allocation and outlives
  // it.
  win32::freeShellMemory(parent);
  if (!object && last) {
    win32::freeShellMemory(*last);
    *last = nullptr;
  }
  return object;
}

// Asks the item's parent folder for the object, since a folder hands out the UI objects of its
// children. The last argument is ignored.
P<IBase> CSystem::getUIObjectOf(const ITEMIDLIST* list, ShellInterfaceId iid, uintptr_t) {
  ITEMIDLIST* last = nullptr;
  P<IBase> parent = bindToParent(list, ShellInterfaceId::ShellFolder, &last);
  // `folder` only borrows from `parent`, which must stay alive until the call below is done.
  auto* folder = castTo<IShellFolder>(parent.get());
  if (!folder) {
    // `last` may be set here: the bind can succeed with an object that does not cast to a folder.
    win32::freeShellMemory(last);
    return nullptr;
  }
  P<IBase> object;
  HRESULT result = folder->getUIObjectOf(last, iid, object);
  win32::freeShellMemory(last);
  return failed(result) ? nullptr : object;
}

// The caller frees the result. For an item that is no link, or whose target cannot be read, `copy`
// chooses between a duplicate of `list` and null.
ITEMIDLIST* CSystem::getLinkTarget(const ITEMIDLIST* list, bool copy) {
  P<IBase> object = getUIObjectOf(list, ShellInterfaceId::ShellLink, 0);
  ITEMIDLIST* target = nullptr;
  if (auto* link = castTo<IShellLink>(object.get())) {
    // Whatever a failed call left in `target` must not be returned as a list.
    if (failed(link->getIDList(&target))) target = nullptr;
  }
  if (target) return target;
  return copy ? copyItemIDList(list) : nullptr;
}

String CSystem::getItemIDListPath(const ITEMIDLIST* list, bool resolveLink) {
  String result;
  ITEMIDLIST* target = resolveLink ? getLinkTarget(list, true) : nullptr;
  if (resolveLink && !target) return result;
  // `item` is borrowed either way: from `target`, freed at the end, or from the caller's list,
  // which is not freed here.
  const ITEMIDLIST* item = resolveLink ? target : list;
  bool isFolder = bindToObject(item, ShellInterfaceId::ShellFolder) != nullptr;
  String path;
  // An empty path is not taken over, so `result` stays null and getItemIDListURI can tell that the
  // item has no path.
  if (getPathFromIDList(item, path) && !path.isEmpty()) result = path;
  // Folder paths end with the separator (here "/", which roots already do).
  if (isFolder && !result.isNull() && !result.endsWith(String::fromLiteral(u"/"))) result = result + u"/";
  win32::freeShellMemory(target);
  return result;
}

P<IURI> CSystem::getItemIDListURI(const ITEMIDLIST* list, bool resolveLink) {
  String path = getItemIDListPath(list, resolveLink);
  if (path.isNull()) return nullptr;
  return nativePathToURI(path);
}

bool CSystem::isRecycleBin(const IURI& uri) {
  String path = uriToPath(uri);
  if (path.isEmpty()) return false;
  ITEMIDLIST* list = nullptr;
  if (failed(parseShellDisplayName(path, &list)) || !list) return false;
  P<IShellFolder> parent;
  const SHITEMID* last = nullptr;
  // The item is tested only if its parent folder can be bound. `last` merely fills the parameter
  // and is not used afterwards.
  bool result = !failed(bindToParentFolder(list, parent, &last)) && isRecycleBinItem(list);
  win32::freeShellMemory(list);
  return result;
}

} // namespace veko::win32
