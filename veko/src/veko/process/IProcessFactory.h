#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/containers/PFrail.h"
#include "veko/process/IProcess.h"

namespace veko {

class IURI;
class String;

// Starts programs named by URIs. The working folder (null: the caller's
// current folder), the extra setting and the priority mean what the
// platform factory makes of them; managers pass them on unchanged.
class IProcessFactory : public virtual IBase {
public:
  // Null when this factory does not handle the URI.
  virtual P<IProcess> tryCreateProcess(IURI* program, const String& arguments, const PFrail<IURI>& workingFolder,
                                       const PFrail<IBase>& extra, int32_t priority) = 0;
  // Throws CURITypeNotSupportedError for a URI that it does not handle.
  virtual P<IProcess> createProcess(IURI* program, const String& arguments, const PFrail<IURI>& workingFolder,
                                    const PFrail<IBase>& extra, int32_t priority) = 0;
};

} // namespace veko
