#pragma once

#include "qmx2/log/ILogManager.h"
#include "qmx2/remote/IQMXPluginRemote.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/rpc/CRemoteStreamClient.h"

namespace qmx2::common {

// The slave's side of the served plug-in. A source or writer that the
// plug-in makes is wrapped as a server and its operations are registered on
// the same end point (a slave serves one of them); the last one made is
// kept alive here, since the registered operations point at it.
class CQMXPluginServer : public veko::CObject, public virtual IQMXPluginRemote {
public:
  // The end point must outlive this object.
  CQMXPluginServer(IQMXPlugin* plugin, veko::CRemoteStreamClient* endPoint, ILogManager* log,
                   veko::IMemoryManager* memoryManager);

  veko::String getPluginName() override { return plugin->getPluginName(); }
  int32_t getValidTypes() override { return plugin->getValidTypes(); }
  veko::P<IPluginExtensions> getValidExtensions(int32_t types) override;
  veko::P<ISource> tryCreateSource(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                   SSourceParams* params) override;
  veko::P<IFormat> tryCreateFormat(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                   SFormatParams* params) override;
  veko::P<veko::IBase> tryCreateObject(veko::IURI*, SObjectParams*) override { return nullptr; }
  veko::String getLog() override;

  // The served source or writer, if any.
  veko::P<veko::IBase> getServed() { return served; }

private:
  veko::P<IQMXPlugin> plugin;
  veko::CRemoteStreamClient* endPoint;
  veko::P<ILogManager> log;
  veko::P<veko::IMemoryManager> memoryManager;
  veko::P<veko::IBase> served;
};

} // namespace qmx2::common
