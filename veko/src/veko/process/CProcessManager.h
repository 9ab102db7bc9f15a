#pragma once

#include <vector>

#include "veko/base/CObject.h"
#include "veko/containers/TSimpleArray.h"
#include "veko/process/IProcessManager.h"
#include "veko/sync/IMutex.h"

namespace veko {

// Every operation holds the manager's mutex for its whole run, calls into
// the factories included, so processes start one at a time.
class CProcessManager : public CObject, public virtual IProcessManager {
public:
  CProcessManager();
  // Starts with these factories, entered without the lock: a singleton's
  // creator runs under the registry's creation mutex, which a start under
  // the lock may take, so a creator never takes the lock.
  explicit CProcessManager(const std::vector<P<IProcessFactory>>& initial);

  P<IProcess> tryCreateProcess(IURI* program, const std::vector<String>& arguments,
                               const PFrail<IURI>& workingFolder, const PFrail<IBase>& extra,
                               int32_t priority) override;
  P<IProcess> createProcess(IURI* program, const std::vector<String>& arguments, const PFrail<IURI>& workingFolder,
                            const PFrail<IBase>& extra, int32_t priority) override;
  void addProcessFactory(IProcessFactory* factory) override;
  void removeProcessFactory(IProcessFactory* factory) override;

private:
  P<IMutex> mutex;
  TCleaningSimpleArray<P<IProcessFactory>> factories{10};
};

} // namespace veko
