#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class IFileType;
class IURI;
class String;

class IFileTypeCallback : public virtual IBase {
public:
  // False stops the enumeration.
  virtual bool onFileType(IFileType* type, void* userData) = 0;
};

// The file types of the system: one per registered extension, then the
// grouped types ("Image Files", "Audio Files", "Video Files", "Text Files",
// "Compressed Files", "System Files") that unite the extensions of one
// perceived kind.
class IFileTypesManager : public virtual IBase {
public:
  // True when every type was visited, false when the callback stopped the
  // walk. The callback may be null; userData is passed through.
  virtual bool enumFileTypes(IFileTypeCallback* callback, void* userData) = 0;
  // The type of an extension given with its leading "."; null when the
  // system cannot describe it.
  virtual P<IFileType> getFileType(const String& extension) = 0;
  virtual P<IFileType> getFileTypeOfURI(const IURI& uri) = 0;
};

// The process-wide file-types manager.
P<IFileTypesManager> getFileTypesManager();

} // namespace veko
