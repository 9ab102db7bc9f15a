#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/win32/IPipeClient.h"
#include "veko/win32/IPipeServer.h"

namespace veko {

// Makes pipe servers and clients by pipe name.
class IPipeManager : public virtual IBase {
public:
  // Not yet started.
  virtual P<IPipeServer> createServer(const String& name) = 0;
  // Not yet connected.
  virtual P<IPipeClient> createClient(const String& name) = 0;
};

P<IPipeManager> getPipeManager();

} // namespace veko
