/*
 * Answers plug-in calls inside the slave by passing them to the real plug-in. When that yields a
 * source or writer, the object is wrapped in a server, its operations are registered on the end
 * point, and the server is both kept and returned, so later calls on the pipe reach it directly.
 */
#include "qmx2/remote/CQMXPluginServer.h"

#include "qmx2/plugin/IPluginExtensions.h"
#include "qmx2/remote/CFormatServer.h"
#include "qmx2/remote/CSourceServer.h"
#include "qmx2/sources/IFormat.h"
#include "qmx2/sources/ISource.h"

namespace qmx2::common {

CQMXPluginServer::CQMXPluginServer(IQMXPlugin* p, veko::CRemoteStreamClient* e, ILogManager* l,
                                   veko::IMemoryManager* m)
    : plugin(p), endPoint(e), log(l), memoryManager(m) {}

veko::P<IPluginExtensions> CQMXPluginServer::getValidExtensions(int32_t types) {
  return plugin->getValidExtensions(types);
}

veko::P<ISource> CQMXPluginServer::tryCreateSource(veko::IURI* uri, int32_t types, bool dontClose,
                                                   SSourceParams* params) {
  veko::P<ISource> source = plugin->tryCreateSource(uri, types, dontClose, params);
  // A refusal goes back as null; nothing is registered, and an object served earlier stays in
  // place.
  if (!source) return nullptr;
  veko::P<CSourceServer> server = veko::makeP<CSourceServer>(source.get(), log.get());
  ISourceServer::serveOn(*endPoint, server.get());
  // Replaced only after the new server is registered: letting the old one go first would leave
  // registered operations pointing at a dead object.
  served = static_cast<ISourceServer*>(server.get());
  return veko::P<ISource>(static_cast<ISourceServer*>(server.get()));
}

veko::P<IFormat> CQMXPluginServer::tryCreateFormat(veko::IURI* uri, int32_t types, bool dontClose,
                                                   SFormatParams* params) {
  veko::P<IFormat> format = plugin->tryCreateFormat(uri, types, dontClose, params);
  if (!format) return nullptr;
  veko::P<CFormatServer> server = veko::makeP<CFormatServer>(format.get(), log.get());
  IFormatServer::serveOn(*endPoint, server.get(), memoryManager.get());
  // Shares the one slot with sources, so making a writer releases a source held here before.
  served = static_cast<IFormatServer*>(server.get());
  return veko::P<IFormat>(static_cast<IFormatServer*>(server.get()));
}

veko::String CQMXPluginServer::getLog() { return takeSlaveLog(log.get()); }

} // namespace qmx2::common
