#pragma once

#include <cstdint>

#include "trackwright/dyrapp/CBase.h"
#include "trackwright/dyrapp/IDisc.h"
#include "trackwright/dyrapp/IFileObject.h"
#include "trackwright/dyrapp/IFileObjectCursor.h"

namespace veko {
class IFileType;
}

namespace dyrapp {

// One entry of a data disc, read once from the engine cursor standing on it.
class CDataDiscFileObject : public CBase, public virtual IFileObject {
public:
  CDataDiscFileObject(IDisc* disc, uint32_t cursor);

  int getKind() override;
  bool isFile() override { return file; }
  bool isFolder() override { return folder; }
  bool mayHaveChildren() override { return true; }
  bool mayHoldFiles() override { return true; }
  veko::String getName() override { return name; }
  int64_t getSize() override { return size; }
  int64_t getLastAccessTime() override { return accessed; }
  int64_t getLastWriteTime() override { return modified; }
  int64_t getCreationTime() override { return created; }
  void setCreationTime(int64_t) override {}
  int getAttributes() override { return AttributeReadOnly; }
  void setAttributes(int) override {}
  veko::P<veko::IURI> getURI() override { return uri; }
  veko::P<veko::IURI> getIconURI(bool open) override;
  veko::String getTypeName() override;
  veko::P<veko::IURI> getSourceUri() override { return source; }

private:
  veko::P<veko::IFileType> fileType();

  veko::P<IDisc> disc;
  bool file = false;
  bool folder = false;
  veko::String name;
  int64_t size = 0;
  int64_t accessed = 0, modified = 0, created = 0;
  veko::P<veko::IURI> uri;
  veko::P<veko::IURI> source;
};

// A walk over a data-disc folder through an engine cursor, which it owns.
// Before its first step it answers as an unknown, empty entry.
class CDataDiscFileObjectCursor : public CBase, public virtual IFileObjectCursor {
public:
  // Throws "Could not create file object from uri" when the engine has no
  // such folder.
  CDataDiscFileObjectCursor(IDisc* disc, const veko::IURI& folder);
  CDataDiscFileObjectCursor(IDisc* disc, uint32_t cursor);
  ~CDataDiscFileObjectCursor() override;
  CDataDiscFileObjectCursor(const CDataDiscFileObjectCursor&) = delete;
  CDataDiscFileObjectCursor& operator=(const CDataDiscFileObjectCursor&) = delete;

  bool next() override;
  veko::P<veko::IFileObjectCursor> getChildCursor() override;
  bool reset() override;

  int getKind() override;
  bool isFile() override;
  bool isFolder() override;
  bool mayHaveChildren() override;
  bool mayHoldFiles() override;
  veko::String getName() override;
  int64_t getSize() override;
  int64_t getLastAccessTime() override;
  int64_t getLastWriteTime() override;
  int64_t getCreationTime() override;
  void setCreationTime(int64_t time) override;
  int getAttributes() override;
  void setAttributes(int attributes) override;
  veko::P<veko::IURI> getURI() override;
  veko::P<veko::IURI> getIconURI(bool open) override;
  veko::String getTypeName() override;
  veko::P<veko::IURI> getSourceUri() override;

  // Null before the first step.
  CDataDiscFileObject* getCurrent() const { return current.get(); }

private:
  veko::P<IDisc> disc;
  uint32_t cursor = 0;
  veko::P<CDataDiscFileObject> current;
};

} // namespace dyrapp
