#include "veko/base/CGlobalObjFactory.h"
#include "veko/process/CProcessManager.h"

namespace veko {

namespace win32 {

P<IProcessManager>& createProcessManagerSingleton(P<IProcessManager>& out);

// The platform's process factory is registered here once it exists; until
// then the manager starts empty and refuses every URI.
P<IProcessManager>& createProcessManagerSingleton(P<IProcessManager>& out) {
  out = P<IProcessManager>(new CProcessManager(), adoptRef);
  return out;
}

} // namespace win32

P<IProcessManager>& getProcessManager() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IProcessManager>(&key, &win32::createProcessManagerSingleton);
}

} // namespace veko
