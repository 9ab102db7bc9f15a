#pragma once

#include "veko/base/CObject.h"
#include "veko/win32/IPipeManager.h"

namespace veko::win32 {

// The process-wide maker of pipe servers and clients; no state.
class CPipeManager : public CObject, public virtual IPipeManager {
public:
  P<IPipeServer> createServer(const String& name) override;
  P<IPipeClient> createClient(const String& name) override;
};

} // namespace veko::win32
