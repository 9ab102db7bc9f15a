#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/files/IFileObject.h"
#include "veko/files/IFileObjectCursor.h"
#include "veko/win32/shell/CItemIDList.h"
#include "veko/win32/shell/CShellFolder.h"

namespace veko::win32 {

// The entry of one shell item, made from its parent folder and its
// one-item list. Items in the file system answer with their "file" URI and
// change through the file system's file object; the others answer with
// their "shellid" URI and refuse changes with CReadOnlyError. Size and times
// are read on first use. Interface is IFileObject (a single entry) or
// IFileObjectCursor (a cursor, which re-initialises it for every child).
template <class Interface>
class TShellEntry : public CObject, public virtual Interface {
public:
  using IFileObject::KindFile;
  using IFileObject::KindFolder;
  using IFileObject::KindUnknown;
  using IFileObject::AttributeHidden;
  using IFileObject::AttributeReadOnly;

  int getKind() override { return kind; }
  bool isFile() override { return kind == KindFile; }
  bool isFolder() override { return kind == KindFolder; }
  bool mayHaveChildren() override { return isFolder(); }
  bool mayHoldFiles() override { return holdsFiles; }
  String getName() override { return name; }
  int64_t getSize() override;
  int64_t getLastAccessTime() override;
  int64_t getLastWriteTime() override;
  int64_t getCreationTime() override;
  void setCreationTime(int64_t time) override;
  int getAttributes() override { return attributes; }
  void setAttributes(int newAttributes) override;
  P<IURI> getURI() override { return uri; }
  P<IURI> getIconURI(bool open) override;
  String getTypeName() override;

  // Describes `child` of `folder`; false when the shell reports none of
  // the attributes asked for.
  bool init(CShellFolder* folder, const CItemIDList& child);

  // The "shellid" URI, whether or not the item is in the file system.
  P<IURI> getShellURI() const { return shellURI; }
  const CItemIDList* getAbsoluteIDList() const { return absoluteIdList.get(); }

private:
  void loadTimes();

  P<CShellFolder> folder;
  int32_t kind = KindUnknown;
  P<CItemIDList> absoluteIdList;
  P<CItemIDList> itemIdList;
  P<IURI> shellURI;
  P<IURI> fileURI;
  P<IURI> uri;
  String name;
  int attributes = 0;
  bool holdsFiles = false;
  int64_t size = -1;
  int64_t lastAccessTime = -1;
  int64_t lastWriteTime = -1;
  int64_t creationTime = -1;
  bool timesLoaded = false;
  P<IURI> icons[2];
  bool iconLoaded[2] = {false, false};
};

// A single shell item.
class CShellFileObject : public TShellEntry<IFileObject> {
public:
  // Uninitialised: kind -1, no name, no URI.
  CShellFileObject() = default;
  // Throws the folder's errors when the item cannot be described.
  CShellFileObject(CShellFolder* folder, const CItemIDList& child) { this->init(folder, child); }
};

extern template class TShellEntry<IFileObject>;
extern template class TShellEntry<IFileObjectCursor>;

P<CShellFileObject>& createCShellFileObject(P<CShellFileObject>& out, CShellFolder* folder, const CItemIDList& child);

} // namespace veko::win32
