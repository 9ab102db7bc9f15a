#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/PFrail.h"
#include "veko/process/IProcess.h"
#include "veko/text/String.h"

namespace veko {

class IURI;

// Starts programs named by URIs. The arguments reach the program one by
// one, as its argv after the program itself: no command line is composed
// and split again, and no shell sees them. The working folder (null: the
// caller's current folder), the extra setting and the priority mean what
// the platform factory makes of them; managers pass them on unchanged.
class IProcessFactory : public virtual IBase {
public:
  // Null when this factory does not handle the URI.
  virtual P<IProcess> tryCreateProcess(IURI* program, const std::vector<String>& arguments,
                                       const PFrail<IURI>& workingFolder, const PFrail<IBase>& extra,
                                       int32_t priority) = 0;
  // Throws CURITypeNotSupportedError for a URI that it does not handle.
  virtual P<IProcess> createProcess(IURI* program, const std::vector<String>& arguments,
                                    const PFrail<IURI>& workingFolder, const PFrail<IBase>& extra,
                                    int32_t priority) = 0;
};

// The createProcess form of a tryCreateProcess result: the process, or
// CURITypeNotSupportedError for the program when it is null.
P<IProcess> requireProcess(P<IProcess> process, IURI* program);

} // namespace veko
