#pragma once

#include <cstdint>

#include "veko/system/ISystem.h"

namespace veko::win32 {

struct SMessage;
// The shell namespace's own types (win32/shell/).
struct ITEMIDLIST;
class IShellFolder;
enum class ShellInterfaceId : int32_t;

// Offered every message the root object's loops take from the thread's
// queue; true consumes it.
class IWin32SystemMessageHandler : public virtual IBase {
public:
  virtual bool handleMessage(SMessage* message) = 0;
};

// The platform-only side of the root object.
class IWin32System : public virtual ISystem {
public:
  // --- Shell library versions and item ID lists (declared with the shell
  // namespace) ---
  // SHELL-SECTION-BEGIN
  // Library versions are (major << 16) | minor. Linux has none of these
  // libraries: the shell libraries answer as the newest versions known.
  virtual uint32_t getDllVersion(const String& libraryName) = 0;
  virtual uint32_t getShell32Version() = 0;
  virtual uint32_t getShlwapiVersion() = 0;
  virtual uint32_t getComCtl32Version() = 0;
  virtual bool isShell32VersionAtLeast(uint32_t major, uint32_t minor) = 0;
  virtual bool isShlwapiVersionAtLeast(uint32_t major, uint32_t minor) = 0;
  virtual bool isComCtl32VersionAtLeast(uint32_t major, uint32_t minor) = 0;
  // Item ID lists: never null on the way in; lists handed out are the
  // caller's, freed with freeShellMemory. Interfaces handed out carry one
  // reference of their own.
  //   All items but the last (the desktop for one item); `last`, when given,
  //   receives a list of the last item.
  virtual ITEMIDLIST* splitItemIDList(const ITEMIDLIST* list, ITEMIDLIST** last) = 0;
  //   The parent folder as `iid`; `last` as in splitItemIDList. Null on
  //   failure (and `last` null).
  virtual P<IBase> bindToParent(const ITEMIDLIST* list, ShellInterfaceId iid, ITEMIDLIST** last) = 0;
  virtual P<IBase> bindToObject(const ITEMIDLIST* list, ShellInterfaceId iid) = 0;
  virtual P<IBase> getUIObjectOf(const ITEMIDLIST* list, ShellInterfaceId iid, uintptr_t ownerWindow) = 0;
  //   The target of a link item; otherwise a copy (with `copy`) or null.
  virtual ITEMIDLIST* getLinkTarget(const ITEMIDLIST* list, bool copy) = 0;
  virtual P<IShellFolder> getDesktopShellFolder() = 0;
  //   The file-system path (a folder's with a closing "/"), or the null text.
  virtual String getItemIDListPath(const ITEMIDLIST* list, bool resolveLink) = 0;
  virtual P<IURI> getItemIDListURI(const ITEMIDLIST* list, bool resolveLink) = 0;
  virtual ITEMIDLIST* copyItemIDList(const ITEMIDLIST* list) = 0;
  virtual void freeShellMemory(void* block) = 0;
  virtual void* allocateShellMemory(size_t size) = 0;
  // True when the URI's native path names the recycle bin (the trash).
  virtual bool isRecycleBin(const IURI& uri) = 0;
  // SHELL-SECTION-END

  // Version tests: Linux answers as the newest Windows version known.
  virtual bool isWindowsNT() = 0;
  virtual bool isWindows98OrLater() = 0;
  virtual bool isWindowsMEOrLater() = 0;
  virtual bool isWindows2000OrLater() = 0;
  virtual bool isWindowsXPFamily() = 0;
  virtual bool isWindowsXPOrLater() = 0;
  virtual bool isWindowsVistaOrLater() = 0;
  virtual bool isWindows7OrLater() = 0;
  virtual bool isWindows8OrLater() = 0;

  virtual P<IURI> getSpecialFolderURI(int32_t csidl) = 0;
};

} // namespace veko::win32
