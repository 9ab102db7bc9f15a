#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/files/IFileObject.h"

namespace veko {

// A forward walk over the entries of a folder; the cursor is the file object
// of its current entry, usable only after next() answered true.
class IFileObjectCursor : public IFileObject, public virtual IBase {
public:
  virtual bool next() = 0;
  // A cursor over the current entry, which must be a folder.
  virtual P<IFileObjectCursor> getChildCursor() = 0;
};

} // namespace veko
