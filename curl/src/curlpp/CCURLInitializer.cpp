/*
 * Guards libcurl's process-wide set-up behind a singleton. Callers fetch it with
 * getCURLInitializer and call ensureInitialized before they use libcurl; repeated calls do
 * nothing.
 */
#include "curlpp/CCURLInitializer.h"

#include <atomic>
#include <curl/curl.h>

#include "veko/base/CGlobalObjFactory.h"

namespace curlpp {

namespace {

std::atomic<int> initCount{0};

veko::P<CCURLInitializer>& makeInitializer(veko::P<CCURLInitializer>& out) {
  out = veko::P<CCURLInitializer>(new CCURLInitializer(), veko::adoptRef);
  return out;
}

} // namespace

CCURLInitializer::CCURLInitializer() : lock(veko::createMutex()) {}

CCURLInitializer::~CCURLInitializer() {
  // Cleans up only what ensureInitialized has set up.
  if (initialised) curl_global_cleanup();
}

void CCURLInitializer::ensureInitialized() {
  // Held until curl_global_init returns, so a second thread cannot go on with libcurl half set up.
  veko::CMutexLock guard(lock);
  if (initialised) return;
  initialised = true;
  ++initCount;
  curl_global_init(CURL_GLOBAL_ALL);
}

int CCURLInitializer::getInitCount() { return initCount.load(); }

veko::P<CCURLInitializer> getCURLInitializer() {
  static veko::SingletonKeySlot key;
  return veko::CGlobalObjFactory::getSingleton<CCURLInitializer>(&key, &makeInitializer);
}

} // namespace curlpp
