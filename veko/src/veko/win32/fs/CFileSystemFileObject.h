#pragma once

#include <cstdint>
#include <string>

#include "veko/base/CObject.h"
#include "veko/files/IFileObject.h"
#include "veko/win32/fs/FindData.h"

namespace veko::win32 {

// The entry operations that a file object and a folder cursor share over
// one SFindData record; Interface is IFileObject or IFileObjectCursor.
template <class Interface>
class TFindDataEntry : public CObject, public virtual Interface {
public:
  int getKind() override { return (findData.attributes & FILE_ATTRIBUTE_DIRECTORY) ? IFileObject::KindFolder : IFileObject::KindFile; }
  bool isFile() override { return getKind() == IFileObject::KindFile; }
  bool isFolder() override { return getKind() == IFileObject::KindFolder; }
  bool mayHaveChildren() override { return isFolder(); }
  bool mayHoldFiles() override { return isFolder(); }
  String getName() override { return findData.name; }
  int64_t getSize() override { return findData.size; }
  int64_t getLastAccessTime() override { return findData.lastAccessTime; }
  int64_t getLastWriteTime() override { return findData.lastWriteTime; }
  int64_t getCreationTime() override { return findData.creationTime; }
  void setCreationTime(int64_t time) override;
  int getAttributes() override;
  void setAttributes(int attributes) override;
  P<IURI> getIconURI(bool open) override;

protected:
  void clearIcons();

  SFindData findData;

private:
  P<IURI> icons[2];
  bool iconLoaded[2] = {false, false};
};

// One file or folder: a snapshot read once when made, changed only by its
// own setters. A mount root is named by its volume label, "Label (name)".
class CFileSystemFileObject : public TFindDataEntry<IFileObject> {
public:
  // Throws CFileNotFoundError for a missing entry, CError otherwise.
  explicit CFileSystemFileObject(const IURI& uri);

  P<IURI> getURI() override;
  String getTypeName() override;

private:
  P<IURI> uri;
};

P<CFileSystemFileObject>& createCFileSystemFileObject(P<CFileSystemFileObject>& out, const IURI& uri);

} // namespace veko::win32
