#pragma once

#include "veko/base/CObject.h"
#include "veko/process/IProcessFactory.h"

namespace veko::win32 {

// Starts programs named by "file" URIs or URIs without a scheme. The extra
// setting is ignored.
class CProcessFactory : public CObject, public virtual IProcessFactory {
public:
  P<IProcess> tryCreateProcess(IURI* program, const std::vector<String>& arguments, const PFrail<IURI>& workingFolder,
                               const PFrail<IBase>& extra, int32_t priority) override;
  P<IProcess> createProcess(IURI* program, const std::vector<String>& arguments, const PFrail<IURI>& workingFolder,
                            const PFrail<IBase>& extra, int32_t priority) override;
};

} // namespace veko::win32
