#include "veko/win32/fs/CFileSystemFileObject.h"

#include <sys/stat.h>

#include <cerrno>

#include "veko/errors/CException.h"
#include "veko/files/IFileObjectCursor.h"
#include "veko/files/IFileType.h"
#include "veko/files/IFileTypesManager.h"
#include "veko/uri/IPathes.h"
#include "veko/uri/IURI.h"
#include "veko/win32/SystemError.h"
#include "veko/win32/fs/CFileSystem.h"
#include "veko/win32/fs/CVolumeManager.h"

namespace veko::win32 {

namespace {

std::string entryPath(IFileObject& entry) {
  P<IURI> uri = entry.getURI();
  return uri ? getPathes()->uriToNativePath(*uri, false).toStdString() : std::string();
}

// A folder that another file system is mounted on: its device differs from
// its parent's, or it is the root itself.
bool isMountRoot(const std::string& path) {
  if (path == "/") return true;
  struct stat self, parent;
  if (::stat(path.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return false;
  if (::stat((path + "/..").c_str(), &parent) != 0) return false;
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

// The file-type name of a URI's extension, empty when the system knows no
// type for it.
String getFileTypeDisplayName(const IURI& uri) {
  P<IFileType> type = getFileTypesManager()->getFileType(uri.getExtension());
  return type ? type->getDisplayName() : String::emptyUTF8();
}

} // namespace

template <class Interface>
void TFindDataEntry<Interface>::setCreationTime(int64_t time) {
  std::string path = entryPath(*this);
  if (path.empty()) errno = ENOENT;
  if (path.empty() || !writeCreationTime(path, time)) throwErrno(String());
  findData.creationTime = time;
}

template <class Interface>
int TFindDataEntry<Interface>::getAttributes() {
  int result = 0;
  if (findData.attributes & FILE_ATTRIBUTE_HIDDEN) result |= IFileObject::AttributeHidden;
  if (findData.attributes & FILE_ATTRIBUTE_READONLY) result |= IFileObject::AttributeReadOnly;
  return result;
}

// Read-only means no one may write; clearing it gives the owner write
// access back. Hidden follows the name on Linux (a leading "."), which the
// attributes cannot change without moving the entry, so that bit is kept
// as the name says.
template <class Interface>
void TFindDataEntry<Interface>::setAttributes(int attributes) {
  std::string path = entryPath(*this);
  struct stat info;
  if (path.empty()) errno = ENOENT;
  if (path.empty() || ::stat(path.c_str(), &info) != 0) throwErrno(String());
  mode_t mode = info.st_mode & 07777;
  const mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
  if (attributes & IFileObject::AttributeReadOnly) mode &= ~writeBits;
  else if ((mode & writeBits) == 0) mode |= S_IWUSR;
  if (mode != (info.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0) throwErrno(String());
  if (mode & writeBits) findData.attributes &= ~FILE_ATTRIBUTE_READONLY;
  else findData.attributes |= FILE_ATTRIBUTE_READONLY;
}

template <class Interface>
P<IURI> TFindDataEntry<Interface>::getIconURI(bool open) {
  int slot = open ? 1 : 0;
  if (!iconLoaded[slot]) {
    P<IURI> uri = this->getURI();
    icons[slot] = uri ? CFileSystem::getPathIcon(*uri, open) : nullptr;
    iconLoaded[slot] = true;
  }
  return icons[slot];
}

template <class Interface>
void TFindDataEntry<Interface>::clearIcons() {
  for (int slot = 0; slot < 2; ++slot) {
    icons[slot] = nullptr;
    iconLoaded[slot] = false;
  }
}

template class TFindDataEntry<IFileObject>;
template class TFindDataEntry<IFileObjectCursor>;

CFileSystemFileObject::CFileSystemFileObject(const IURI& source) {
  std::string path = getURIDisplayText(source, false).toStdString();
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || !readFindData(path, findData)) {
    if (path.empty()) errno = ENOENT;
    throwErrno(String(), const_cast<IURI*>(&source));
  }
  // A drive root is named after its volume: "Label (name)" or the name.
  if (isMountRoot(path)) {
    String drive = path == "/" ? String::fromLatin1("/") : findData.name;
    String label;
    try {
      label = CVolumeManager().getVolumeLabel(String::fromUTF8(path));
    } catch (const CException&) {
      // A label that cannot be read leaves the plain name, as no label does.
    }
    findData.name = label.isEmpty() ? drive : label + " (" + drive + ")";
  }
  uri = source.clone();
}

P<IURI> CFileSystemFileObject::getURI() { return uri; }

String CFileSystemFileObject::getTypeName() { return getFileTypeDisplayName(*uri); }

P<CFileSystemFileObject>& createCFileSystemFileObject(P<CFileSystemFileObject>& out, const IURI& uri) {
  out = nullptr;
  out = makeP<CFileSystemFileObject>(uri);
  return out;
}

} // namespace veko::win32
