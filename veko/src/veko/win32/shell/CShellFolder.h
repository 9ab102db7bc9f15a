#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/text/String.h"
#include "veko/win32/shell/CItemIDList.h"
#include "veko/win32/shell/ShellNamespace.h"

namespace veko {
class IURI;
}

namespace veko::win32 {

// One folder of the shell namespace bound to its absolute item ID list,
// with the queries that the shell entries and cursors need. `child` is
// always a one-item list relative to this folder.
class CShellFolder : public CObject {
public:
  // A null or empty list is the desktop. Throws CError "Error binding to
  // shell folder." when the list names no folder.
  explicit CShellFolder(const CItemIDList* list);

  // Throws CError "Error enumerating shell folder contents.".
  P<IEnumIDList> enumObjects(uintptr_t window, uint32_t flags);
  // The wanted SFGAO attributes that hold. Throws CError "Error obtaining
  // shell folder item information.".
  uint32_t getAttributesOf(const CItemIDList& child, uint32_t mask);
  // Throws as getAttributesOf.
  String getDisplayNameOf(const CItemIDList& child, uint32_t flags);
  // A path or parsing name into a list relative to this folder; a failure
  // after the retry without "\\?\" throws CError "Error obtaining
  // ITEMIDLIST from path or name:<text> result:<HRESULT>".
  P<CItemIDList> parseDisplayName(const String& name);
  const CItemIDList& getIDList() const { return *idList; }
  // The item's icon URI; null when there is none.
  P<IURI> getIcon(const CItemIDList& child, bool open);
  // The shell's type text; empty when there is none.
  String getTypeNameOf(const CItemIDList& child);

  IShellFolder* getShellFolder() const { return shellFolder.get(); }

private:
  P<CItemIDList> absoluteListOf(const CItemIDList& child) const;

  P<CItemIDList> idList;
  P<IShellFolder> shellFolder;
};

P<CShellFolder>& createCShellFolder(P<CShellFolder>& out, const CItemIDList* list);

} // namespace veko::win32
