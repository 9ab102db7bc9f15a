#include "veko/win32/fs/CFileSystemFolderCursor.h"

#include "veko/errors/CException.h"
#include "veko/text/Localize.h"
#include "veko/uri/IPathes.h"

namespace veko::win32 {

namespace {

// Entry URIs are resolved against the folder, so the folder URI must name
// the folder itself ("dir/"), not an entry "dir" beside its entries.
CURI asFolderURI(const IURI& folder) {
  CURI uri(&folder);
  if (!uri.isFolder() && uri.hasPath() && !uri.hasQuery() && !uri.hasFragment())
    return CURI(uri.toString() + "/");
  return uri;
}

} // namespace

CFileSystemFolderCursor::CFileSystemFolderCursor(const IURI& folder, const String& f)
    : folderURI(asFolderURI(folder)), filter(f) {
  folderPath = uriToPath(folder).toStdString();
  while (folderPath.size() > 1 && folderPath.back() == '/') folderPath.pop_back();
  // A folder that cannot be opened (missing, no access, a file) is an
  // empty walk, not an error.
  if (!folderPath.empty()) search = ::opendir(folderPath.c_str());
  first = true;
  if (search) advance();
}

CFileSystemFolderCursor::~CFileSystemFolderCursor() { close(); }

void CFileSystemFolderCursor::close() {
  if (search) ::closedir(search);
  search = nullptr;
}

bool CFileSystemFolderCursor::advance() {
  while (search) {
    dirent* entry = ::readdir(search);
    if (!entry) {
      close();
      return false;
    }
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!filter.isEmpty() && !matchesWildcard(String::fromUTF8(name), filter)) continue;
    // An entry removed since the folder was read is passed over.
    std::string path = folderPath == "/" ? "/" + name : folderPath + "/" + name;
    if (readFindData(path, findData)) return true;
  }
  return false;
}

bool CFileSystemFolderCursor::next() {
  if (first) {
    first = false;
    return search != nullptr;
  }
  clearIcons();
  if (!search) return false;
  return advance();
}

P<IURI> CFileSystemFolderCursor::getURI() {
  String path = findData.name;
  if (isFolder()) path = path + "/";
  // Built from parts, the relative URI escapes "#", "?", "%" and the like.
  CURI relative(String(), path, String());
  return CURI::create(folderURI, relative);
}

String CFileSystemFolderCursor::getTypeName() { return String::emptyUTF8(); }

P<IFileObjectCursor> CFileSystemFolderCursor::getChildCursor() {
  if (getKind() == IFileObject::KindFile)
    throw CError(localize("veko.win32.CFileSystemFolderCursor.notAFolder", "The file object is not a folder."));
  P<CFileSystemFolderCursor> child;
  createCFileSystemFolderCursor(child, *getURI(), String::emptyUTF8());
  return child;
}

P<CFileSystemFolderCursor>& createCFileSystemFolderCursor(P<CFileSystemFolderCursor>& out, const IURI& folder,
                                                          const String& filter) {
  out = nullptr;
  out = makeP<CFileSystemFolderCursor>(folder, filter);
  return out;
}

} // namespace veko::win32
