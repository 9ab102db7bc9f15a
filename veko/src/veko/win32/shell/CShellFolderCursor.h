#pragma once

#include <cstdint>

#include "veko/win32/shell/CShellFileObject.h"

namespace veko {
class IArray;
}

namespace veko::win32 {

// A walk over the children of one shell folder; the cursor is the file
// object of its current child. The folder is enumerated once, on the first
// next(); in the desktop, "Computer" comes first and "Network" second, the
// rest in the shell's order. Children that cannot be described are
// skipped.
class CShellFolderCursor : public TShellEntry<IFileObjectCursor> {
public:
  // A "file" or "shellid" folder URI; other schemes throw
  // CURITypeNotSupportedError, an item that is no folder CError "Error
  // binding to shell folder.". A folder that cannot be enumerated gives an
  // empty cursor.
  explicit CShellFolderCursor(const IURI& uri);

  bool next() override;
  P<IFileObjectCursor> getChildCursor() override;

private:
  void collectEntries();

  P<CShellFolder> cursorFolder;
  P<IEnumIDList> enumerator;
  bool enumerated = false;
  P<IArray> entries;
  int32_t nextIndex = 0;
  P<IArray> specialFolders;
};

P<CShellFolderCursor>& createCShellFolderCursor(P<CShellFolderCursor>& out, const IURI& uri);

} // namespace veko::win32
