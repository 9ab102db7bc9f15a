#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/win32/ResultCodes.h"
#include "veko/win32/shell/ItemIDList.h"

namespace veko {
class IURI;
}

namespace veko::win32 {

// The shell namespace's stand-in over the file system, with the small COM
// surface its callers use. The desktop is the root; its children are the
// home folder, the trash (the recycle bin), the entries of the XDG desktop
// folder, "Network" (empty: Linux has no network neighbourhood) and
// "Computer", whose children are the mount points. Below a mount point, the
// home folder or a trashed folder, every item is one path component.
// Symbolic links are followed as the file system follows them, and a link
// answers ShellLink with the list of its final target.
//
// Our item data, after the 16-bit size: a tag byte, then
//   0x1F + one byte: a fixed desktop item (0x48 home, 0x50 computer,
//                    0x58 network, 0x60 trash);
//   0x2F + UTF-8 mount point (absolute): a volume under "Computer";
//   0x31 + UTF-8 name: a file-system entry of its parent;
//   0x34 + UTF-8 name: an entry of the trash's "files" folder.

inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
// A Win32 code as a failing result (E_FAIL for codes beyond 16 bits).
HRESULT hresultFromWin32(uint32_t code);
inline bool failed(HRESULT result) { return result < 0; }

// Item attributes (the shell's SFGAO values).
inline constexpr uint32_t SFGAO_LINK = 0x00010000;
inline constexpr uint32_t SFGAO_READONLY = 0x00040000;
inline constexpr uint32_t SFGAO_HIDDEN = 0x00080000;
inline constexpr uint32_t SFGAO_BROWSABLE = 0x08000000;
inline constexpr uint32_t SFGAO_FILESYSANCESTOR = 0x10000000;
inline constexpr uint32_t SFGAO_FOLDER = 0x20000000;
inline constexpr uint32_t SFGAO_FILESYSTEM = 0x40000000;
inline constexpr uint32_t SFGAO_HASSUBFOLDER = 0x80000000;

// Display-name forms.
inline constexpr uint32_t SHGDN_NORMAL = 0;
inline constexpr uint32_t SHGDN_INFOLDER = 1;
inline constexpr uint32_t SHGDN_FORPARSING = 0x8000;

// Enumeration flags.
inline constexpr uint32_t SHCONTF_FOLDERS = 0x20;
inline constexpr uint32_t SHCONTF_NONFOLDERS = 0x40;
inline constexpr uint32_t SHCONTF_INCLUDEHIDDEN = 0x80;

// Special folders.
inline constexpr int32_t CSIDL_DESKTOP = 0x00;
inline constexpr int32_t CSIDL_BITBUCKET = 0x0A;
inline constexpr int32_t CSIDL_DESKTOPDIRECTORY = 0x10;
inline constexpr int32_t CSIDL_DRIVES = 0x11;
inline constexpr int32_t CSIDL_NETWORK = 0x12;
inline constexpr int32_t CSIDL_PROFILE = 0x28;

// The interfaces a caller may ask a shell item for.
enum class ShellInterfaceId : int32_t {
  ShellFolder,
  ShellLink,
};

// The children of a folder, one at a time.
class IEnumIDList : public virtual IBase {
public:
  // S_OK with a new one-item list in shell memory, S_FALSE at the end.
  virtual HRESULT next(ITEMIDLIST** item) = 0;
};

// A link item: a symbolic link.
class IShellLink : public virtual IBase {
public:
  // The absolute list of the link's final target, in shell memory.
  virtual HRESULT getIDList(ITEMIDLIST** list) = 0;
};

// A folder of the namespace. Child lists are relative to the folder; the
// lists handed out are the caller's, in shell memory.
class IShellFolder : public virtual IBase {
public:
  virtual HRESULT enumObjects(uint32_t flags, P<IEnumIDList>& children) = 0;
  // `attributes` holds the wanted SFGAO bits and receives those that hold.
  virtual HRESULT getAttributesOf(const ITEMIDLIST* child, uint32_t& attributes) = 0;
  virtual HRESULT getDisplayNameOf(const ITEMIDLIST* child, uint32_t flags, String& name) = 0;
  // A path (from the desktop) or a name in this folder into a list relative
  // to it.
  virtual HRESULT parseDisplayName(const String& name, ITEMIDLIST** list) = 0;
  // A list relative to this folder, bound to a ShellFolder.
  virtual HRESULT bindToObject(const ITEMIDLIST* list, ShellInterfaceId iid, P<IBase>& object) = 0;
  virtual HRESULT getUIObjectOf(const ITEMIDLIST* child, ShellInterfaceId iid, P<IBase>& object) = 0;
  virtual HRESULT queryInterface(ShellInterfaceId iid, P<IBase>& object) = 0;
};

// The desktop folder.
HRESULT getDesktopFolder(P<IShellFolder>& desktop);
// The absolute list of a special folder; E_INVALIDARG for one this
// namespace does not have.
HRESULT getSpecialFolderLocation(int32_t csidl, ITEMIDLIST** list);
// A path or parsing name into an absolute list.
HRESULT parseShellDisplayName(const String& name, ITEMIDLIST** list);
// The parent folder of an absolute list and its last item (inside `list`).
HRESULT bindToParentFolder(const ITEMIDLIST* list, P<IShellFolder>& parent, const SHITEMID** last);
// The file-system path of an absolute list; false for a virtual item (the
// empty list: the desktop folder's path).
bool getPathFromIDList(const ITEMIDLIST* list, String& path);
// True for an item of the recycle bin's class: the trash item, and the
// trash folders reached by their paths (as Windows' recycle folders answer).
bool isRecycleBinItem(const ITEMIDLIST* list);
// The type description of an absolute list; empty when there is none.
String getItemTypeName(const ITEMIDLIST* list);
// The system icon of an absolute list: a "winsysicon" URI, or null.
P<IURI> getItemIconURI(const ITEMIDLIST* list, bool open);
// The desktop's display name and attributes (of those in `attributes`).
bool getDesktopInformation(String& name, uint32_t& attributes);

} // namespace veko::win32
