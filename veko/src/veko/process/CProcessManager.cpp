/*
 * Starts a program by offering the request to each registered factory in turn until one returns a
 * process. The list is read and changed under one mutex, so a factory cannot be removed by another
 * thread while it is being asked.
 */
#include "veko/process/CProcessManager.h"

#include "veko/errors/CException.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

P<IProcess> requireProcess(P<IProcess> process, IURI* program) {
  if (!process) throw CURITypeNotSupportedError(program);
  return process;
}

CProcessManager::CProcessManager() : mutex(createMutex()) {}

// The delegated constructor makes the mutex first; the factories then keep the vector's order,
// which is the order of asking.
CProcessManager::CProcessManager(const std::vector<P<IProcessFactory>>& initial) : CProcessManager() {
  for (const P<IProcessFactory>& factory : initial) factories.add(factory);
}

P<IProcess> CProcessManager::tryCreateProcess(IURI* program, const std::vector<String>& arguments,
                                              const PFrail<IURI>& workingFolder, const PFrail<IBase>& extra,
                                              int32_t priority) {
  CMutexLock guard(mutex);
  for (int32_t i = 0; i < factories.getCount(); ++i) {
    P<IProcessFactory> factory = factories[i];
    // Only a null result passes the request on: an exception from a factory leaves the loop, and
    // later factories are not asked.
    if (P<IProcess> process = factory->tryCreateProcess(program, arguments, workingFolder, extra, priority)) {
      return process;
    }
  }
  return nullptr;
}

P<IProcess> CProcessManager::createProcess(IURI* program, const std::vector<String>& arguments,
                                           const PFrail<IURI>& workingFolder, const PFrail<IBase>& extra,
                                           int32_t priority) {
  // tryCreateProcess takes and releases the mutex itself, so a null result is turned into the
  // error with the lock already free.
  return requireProcess(tryCreateProcess(program, arguments, workingFolder, extra, priority), program);
}

void CProcessManager::addProcessFactory(IProcessFactory* factory) {
  CMutexLock guard(mutex);
  factories.add(P<IProcessFactory>(factory));
}

void CProcessManager::removeProcessFactory(IProcessFactory* factory) {
  CMutexLock guard(mutex);
  for (int32_t i = 0; i < factories.getCount(); ++i) {
    if (factories[i].get() == factory) {
      factories.removeAt(i);
      // One entry goes per call: a factory added twice is still asked after a single removal.
      return;
    }
  }
}

P<CProcessManager>& createCProcessManager(P<CProcessManager>& out, const std::vector<P<IProcessFactory>>& initial) {
  return createObject(out, initial);
}

} // namespace veko
