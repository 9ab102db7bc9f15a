#pragma once

#include <dirent.h>

#include <string>

#include "veko/files/IFileObjectCursor.h"
#include "veko/uri/CURI.h"
#include "veko/win32/fs/CFileSystemFileObject.h"

namespace veko::win32 {

// A forward walk over the entries of a local folder whose names match a
// Windows wildcard filter ("." and ".." never). A folder that cannot be
// read gives an empty walk. The filter only ever matches names, so a filter
// holding separators cannot reach beyond the folder.
class CFileSystemFolderCursor : public TFindDataEntry<IFileObjectCursor> {
public:
  CFileSystemFolderCursor(const IURI& folder, const String& filter);
  ~CFileSystemFolderCursor() override;
  CFileSystemFolderCursor(const CFileSystemFolderCursor&) = delete;
  CFileSystemFolderCursor& operator=(const CFileSystemFolderCursor&) = delete;

  bool next() override;
  P<IFileObjectCursor> getChildCursor() override;
  P<IURI> getURI() override;
  // Always empty: finding the type of each entry costs too much for a walk.
  String getTypeName() override;

private:
  // Reads entries until one matches; false (and the walk closed) at the end.
  bool advance();
  void close();

  CURI folderURI;
  std::string folderPath;
  String filter;
  DIR* search = nullptr;
  bool first = false;
};

P<CFileSystemFolderCursor>& createCFileSystemFolderCursor(P<CFileSystemFolderCursor>& out, const IURI& folder,
                                                          const String& filter);

} // namespace veko::win32
