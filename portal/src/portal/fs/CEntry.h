#pragma once

#include <cstdint>

#include "portal/fs/IFilePreviewObject.h"
#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"
#include "veko/files/IFileObjectCursor.h"
#include "veko/uri/IURI.h"

namespace portal {

// The answers of one read-only entry of a portal's file system.
struct SEntry {
  enum class Icon { None, Folder, FileType };
  // Where the type name comes from: the text itself, the file-type
  // registry by the URI's extension, or the registry's "Directory" type
  // with the text as fallback.
  enum class TypeName { Fixed, Extension, Directory };

  int kind = veko::IFileObject::KindUnknown;
  bool file = false, folder = false, mayHaveChildren = true, mayHoldFiles = true;
  veko::String name;
  int64_t size = 0, lastAccessTime = 0, lastWriteTime = 0, creationTime = 0;
  int attributes = -1;
  veko::P<veko::IURI> uri;
  Icon icon = Icon::None;
  TypeName typeName = TypeName::Fixed;
  veko::String typeText;
};

// The platform's stock folder icon (its open form when asked).
veko::P<veko::IURI> folderIcon(bool open);
// The icon and the name of the file type of the URI's extension; null
// when the registry knows none.
veko::P<veko::IURI> fileTypeIcon(const veko::IURI& uri);
veko::String fileTypeName(const veko::IURI& uri);
// The thumbnail (veko::IThumbnail) of the array nearest to the wanted size
// by Euclidean distance, the first of equally near ones; null for none.
veko::P<veko::IThumbnail> nearestThumbnail(veko::IArray& thumbnails, int32_t width, int32_t height);

// An entry answering from its SEntry; setters do nothing.
template <class Interface>
class TEntryObject : public veko::CObject, public virtual Interface {
public:
  int getKind() override { return entry.kind; }
  bool isFile() override { return entry.file; }
  bool isFolder() override { return entry.folder; }
  bool mayHaveChildren() override { return entry.mayHaveChildren; }
  bool mayHoldFiles() override { return entry.mayHoldFiles; }
  veko::String getName() override { return entry.name; }
  int64_t getSize() override { return entry.size; }
  int64_t getLastAccessTime() override { return entry.lastAccessTime; }
  int64_t getLastWriteTime() override { return entry.lastWriteTime; }
  int64_t getCreationTime() override { return entry.creationTime; }
  void setCreationTime(int64_t) override {}
  int getAttributes() override { return entry.attributes; }
  void setAttributes(int) override {}
  veko::P<veko::IURI> getURI() override { return entry.uri; }
  veko::P<veko::IURI> getIconURI(bool open) override;
  veko::String getTypeName() override;

protected:
  SEntry entry;
};

using CEntryObject = TEntryObject<veko::IFileObject>;
using CPreviewEntryObject = TEntryObject<IFilePreviewObject>;

// A cursor answering every query with its current entry's answer.
class CEntryCursor : public veko::CObject, public virtual veko::IFileObjectCursor {
public:
  int getKind() override { return current().getKind(); }
  bool isFile() override { return current().isFile(); }
  bool isFolder() override { return current().isFolder(); }
  bool mayHaveChildren() override { return current().mayHaveChildren(); }
  bool mayHoldFiles() override { return current().mayHoldFiles(); }
  veko::String getName() override { return current().getName(); }
  int64_t getSize() override { return current().getSize(); }
  int64_t getLastAccessTime() override { return current().getLastAccessTime(); }
  int64_t getLastWriteTime() override { return current().getLastWriteTime(); }
  int64_t getCreationTime() override { return current().getCreationTime(); }
  void setCreationTime(int64_t time) override { current().setCreationTime(time); }
  int getAttributes() override { return current().getAttributes(); }
  void setAttributes(int attributes) override { current().setAttributes(attributes); }
  veko::P<veko::IURI> getURI() override { return current().getURI(); }
  veko::P<veko::IURI> getIconURI(bool open) override { return current().getIconURI(open); }
  veko::String getTypeName() override { return current().getTypeName(); }

protected:
  // The entry after a next() that answered true; CInvalidObjectStateError before.
  virtual veko::IFileObject* currentEntry() = 0;

private:
  veko::IFileObject& current();
};

// A cursor over a list of entries (veko::IFileObject) made beforehand.
class CListCursor : public CEntryCursor {
public:
  explicit CListCursor(veko::P<veko::IArray> entries) : entries(std::move(entries)) {}
  bool next() override;
  veko::P<veko::IFileObjectCursor> getChildCursor() override { return nullptr; }

protected:
  veko::IFileObject* currentEntry() override;
  veko::P<veko::IArray> entries;
  int32_t index = -1;
};

} // namespace portal
