#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

class IURI;

// One file or folder of a file system. Times are microseconds since
// 1900-01-01 00:00 UTC.
class IFileObject : public virtual IBase {
public:
  enum : int { KindUnknown = -1, KindFile = 0, KindFolder = 1 };
  // Bits of getAttributes/setAttributes.
  enum : int { AttributeHidden = 1, AttributeReadOnly = 2 };

  virtual int getKind() = 0;
  virtual bool isFile() = 0;
  virtual bool isFolder() = 0;
  // The entry can be opened as a folder.
  virtual bool mayHaveChildren() = 0;
  // The entry can hold file-system entries.
  virtual bool mayHoldFiles() = 0;
  virtual String getName() = 0;
  virtual int64_t getSize() = 0;
  virtual int64_t getLastAccessTime() = 0;
  virtual int64_t getLastWriteTime() = 0;
  virtual int64_t getCreationTime() = 0;
  virtual void setCreationTime(int64_t time) = 0;
  virtual int getAttributes() = 0;
  virtual void setAttributes(int attributes) = 0;
  virtual P<IURI> getURI() = 0;
  // Null when there is none; `open` asks for the opened-folder icon.
  virtual P<IURI> getIconURI(bool open) = 0;
  // The description of the entry's file type, empty when unknown.
  virtual String getTypeName() = 0;
};

} // namespace veko
