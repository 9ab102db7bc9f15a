#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/IList.h"
#include "veko/text/String.h"

namespace veko {

// One process of a snapshot.
class IProcessInformation : public virtual IBase {
public:
  virtual uint32_t getProcessId() = 0;
  virtual uint32_t getParentProcessId() = 0;
  // The executable's file name.
  virtual String getName() = 0;
};

// A process of the tree form of a snapshot.
class IProcessInformationNode : public virtual IProcessInformation {
public:
  // A new list of the children, in ascending order of id.
  virtual P<IList<IProcessInformationNode>> getChildren() = 0;
};

} // namespace veko
