#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class IConstEnum;
class IURI;
class String;

// What the system knows about a kind of file. Shared by the platform's
// file types and the playlist formats; the operation order is fixed.
class IFileType : public virtual IBase {
public:
  // An icon URI; may be null.
  virtual P<IURI> getIconURI() = 0;
  virtual String getDisplayName() = 0;
  // The extensions (Strings with their leading ".") in the order added.
  virtual P<IConstEnum> getExtensions() = 0;
  virtual String getApplicationName() = 0;
  // The file URI of the program that opens the type; null when unknown.
  virtual P<IURI> getApplicationURI() = 0;
};

} // namespace veko
