#pragma once

#include "veko/files/IFileObjectCursor.h"
#include "veko/uri/IURI.h"

namespace dyrapp {

// A walk over a disc folder that can start again. It adds getSourceUri of
// dyrapp::IFileObject itself: veko::IFileObjectCursor already is a file
// object, and a second one would make every cast to it ambiguous.
class IFileObjectCursor : public veko::IFileObjectCursor {
public:
  virtual veko::P<veko::IURI> getSourceUri() = 0;
  // True when the walk stands before its first entry again.
  virtual bool reset() = 0;
};

} // namespace dyrapp
