#include "veko/base/CGlobalObjFactory.h"
#include "veko/process/CProcessManager.h"
#include "veko/win32/CProcessFactory.h"

namespace veko {

namespace win32 {

P<IProcessManager>& createProcessManagerSingleton(P<IProcessManager>& out);

// The manager starts with the platform's process factory.
P<IProcessManager>& createProcessManagerSingleton(P<IProcessManager>& out) {
  out = P<IProcessManager>(new CProcessManager({makeP<CProcessFactory>()}), adoptRef);
  return out;
}

} // namespace win32

P<IProcessManager> getProcessManager() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IProcessManager>(&key, &win32::createProcessManagerSingleton);
}

} // namespace veko
