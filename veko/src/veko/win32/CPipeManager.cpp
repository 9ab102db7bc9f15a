/*
 * Makes pipe servers and clients by name and hands out the one shared manager, which the global
 * object factory creates from the functions given here.
 */
#include "veko/win32/CPipeManager.h"

#include "veko/base/CGlobalObjFactory.h"
#include "veko/win32/CPipeClient.h"
#include "veko/win32/CPipeServer.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

namespace win32 {

P<IPipeServer> CPipeManager::createServer(const String& name) { return makeP<CPipeServer>(name); }
P<IPipeClient> CPipeManager::createClient(const String& name) { return makeP<CPipeClient>(name); }

P<CPipeManager>& createCPipeManager(P<CPipeManager>& out) { return createObject(out); }

P<IPipeManager>& createPipeManagerSingleton(P<IPipeManager>& out) {
  return createSingletonFrom(out, &createCPipeManager);
}

} // namespace win32

P<IPipeManager> getPipeManager() {
  // The factory is given this slot's address, so the slot has to outlive the call.
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<IPipeManager>(&key, &win32::createPipeManagerSingleton);
}

} // namespace veko
