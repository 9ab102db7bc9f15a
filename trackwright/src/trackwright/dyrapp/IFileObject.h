#pragma once

#include "veko/files/IFileObject.h"
#include "veko/uri/IURI.h"

namespace dyrapp {

// An entry of a disc, with the local file it was added from.
class IFileObject : public virtual veko::IFileObject {
public:
  // Null when the entry has no source (folders, discs that are not virtual).
  virtual veko::P<veko::IURI> getSourceUri() = 0;
};

} // namespace dyrapp
