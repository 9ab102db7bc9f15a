#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

// A program started through a process factory.
class IProcess : public virtual IBase {
public:
  // -1 when there is no process.
  virtual int32_t getProcessId() = 0;
  // Does not block.
  virtual bool hasExited() = 0;
  // -1 while the process runs.
  virtual int32_t getExitCode() = 0;
  // Ends the process with exit code 0, then waits up to waitMs for it to go.
  virtual void terminate(uint32_t waitMs) = 0;
  virtual bool setProcessPriority(int32_t priority) = 0;
  virtual int32_t getProcessPriority() = 0;

  using ExitCallback = std::function<void(IProcess* process)>;
  // Told once, in order of adding, when the process has ended (on the
  // thread that observes the end); added after the end, told at once.
  void addExitCallback(ExitCallback callback);

protected:
  // Called by the implementation once the process has ended.
  void notifyExited();

private:
  std::mutex exitMutex;
  std::vector<ExitCallback> exitCallbacks;
  bool exitNotified = false;
};

} // namespace veko
