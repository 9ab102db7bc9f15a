/*
 * Asks a slave's plug-in for its properties and for sources and writers. For a source or writer,
 * an empty client over the same two streams is made first and offered to callObject as the object
 * to fill; when the slave answers with no object, that client is dropped and the caller gets null.
 * Because the streams are shared, a call through one client must finish before another begins.
 */
#include "qmx2/remote/CQMXPluginClient.h"

#include "qmx2/plugin/CPluginExtensions.h"
#include "qmx2/plugin/ParamRecords.h"
#include "qmx2/remote/CFormatClient.h"
#include "qmx2/remote/CSourceClient.h"
#include "veko/base/Cast.h"
#include "veko/memory/CMemoryManager.h"

namespace qmx2::common {

using veko::makeP;
using veko::P;

CQMXPluginClient::CQMXPluginClient(veko::IInStream* in, veko::IOutStream* out, veko::IMemoryManager* memory,
                                   veko::IProcess* process, int32_t callTimeoutMs)
    : veko::CRemoteStreamClient(in, out), pipeIn(in), pipeOut(out), peer(process), callTimeout(callTimeoutMs) {
  if (memory) setMemoryManager(P<veko::IMemoryManager>(memory));
  // Read back after the optional set, so the member names the manager really in use, whether
  // passed in or the end point's own; the clients made later receive this one.
  memoryManager = getMemoryManager();
  setPeerProcess(process);
  setCallTimeout(callTimeoutMs);
}

veko::String CQMXPluginClient::getPluginName() { return callString(*makeP<getPluginNameFunction>()); }
int32_t CQMXPluginClient::getValidTypes() { return callInteger(*makeP<getValidTypesFunction>()); }
veko::String CQMXPluginClient::getLog() { return callString(*makeP<getLogFunction>()); }

P<IPluginExtensions> CQMXPluginClient::getValidExtensions(int32_t types) {
  // An empty object for the reply to be read into; a reply without an object becomes null.
  P<CPluginExtensions> into = createPluginExtensions();
  P<veko::ISerializable> got = callObject(*makeP<getValidExtensionsFunction>(nullptr, types), into.get());
  return P<IPluginExtensions>(got ? veko::checkedCastTo<IPluginExtensions>(got.get()) : nullptr);
}

P<ISource> CQMXPluginClient::tryCreateSource(veko::IURI* uri, int32_t types, bool dontClose, SSourceParams* params) {
  P<CSourceClient> source = makeP<CSourceClient>(pipeIn.get(), pipeOut.get(), memoryManager.get(), peer.get(),
                                                 callTimeout);
  P<tryCreateSourceFunction> f = makeP<tryCreateSourceFunction>(nullptr, uri, types, dontClose, params);
  P<veko::ISerializable> got = callObject(*f, static_cast<ISourceServer*>(source.get()));
  // The plug-in made no source, which is an ordinary answer and not an error.
  if (!got) return nullptr;
  return P<ISource>(veko::checkedCastTo<ISourceServer>(got.get()));
}

P<IFormat> CQMXPluginClient::tryCreateFormat(veko::IURI* uri, int32_t types, bool dontClose, SFormatParams* params) {
  // A local copy goes out, so the caller's record is neither sent directly nor changed. It has to
  // live until callObject returns, as the call is given its address.
  SFormatParams record = copyParamRecord(params);
  P<CFormatClient> format = makeP<CFormatClient>(pipeIn.get(), pipeOut.get(), memoryManager.get(), peer.get(),
                                                 callTimeout);
  P<tryCreateFormatFunction> f = makeP<tryCreateFormatFunction>(nullptr, uri, types, dontClose, &record);
  P<veko::ISerializable> got = callObject(*f, static_cast<IFormatServer*>(format.get()));
  if (!got) return nullptr;
  return P<IFormat>(veko::checkedCastTo<IFormatServer>(got.get()));
}

P<veko::IBase> CQMXPluginClient::tryCreateObject(veko::IURI*, SObjectParams*) { return nullptr; }

} // namespace qmx2::common
