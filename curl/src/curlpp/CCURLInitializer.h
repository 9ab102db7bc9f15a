#pragma once

#include "veko/base/CObject.h"
#include "veko/sync/IMutex.h"

namespace curlpp {

// Runs libcurl's global initialisation once per process and its clean-up
// when the singleton registry lets go of it at shut-down.
class CCURLInitializer : public veko::CObject {
public:
  CCURLInitializer();
  ~CCURLInitializer() override;
  void ensureInitialized();
  // How often curl_global_init has run in this process (0 or 1).
  static int getInitCount();

private:
  veko::P<veko::IMutex> lock;
  bool initialised = false;
};

veko::P<CCURLInitializer> getCURLInitializer();

} // namespace curlpp
