#pragma once

#include "qmx2/remote/IQMXPluginRemote.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/process/IProcess.h"
#include "veko/rpc/CRemoteStreamClient.h"

namespace qmx2::common {

// The plug-in of a slave, driven over the slave's pipe. The sources and
// writers it hands out are clients of their own over the same pipe streams;
// their owner keeps calls through them and through this client apart.
// Every call waits at most callTimeoutMs and no longer than the peer lives.
class CQMXPluginClient : public virtual IQMXPluginRemote, public veko::CRemoteStreamClient {
public:
  // A null memory manager keeps the end point's own.
  CQMXPluginClient(veko::IInStream* in, veko::IOutStream* out, veko::IMemoryManager* memoryManager,
                   veko::IProcess* peer, int32_t callTimeoutMs);

  veko::String getPluginName() override;
  int32_t getValidTypes() override;
  veko::P<IPluginExtensions> getValidExtensions(int32_t types) override;
  // The record is sent as its first 32 bytes, unchanged; none sends zeros.
  veko::P<ISource> tryCreateSource(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                   SSourceParams* params) override;
  // The record is sent by the copying rule, with its size field 120.
  veko::P<IFormat> tryCreateFormat(veko::IURI* uri, int32_t types, bool dontCloseAfterTesting,
                                   SFormatParams* params) override;
  // Not made through a slave: null, nothing sent.
  veko::P<veko::IBase> tryCreateObject(veko::IURI* uri, SObjectParams* params) override;
  veko::String getLog() override;

private:
  veko::P<veko::IInStream> pipeIn;
  veko::P<veko::IOutStream> pipeOut;
  veko::P<veko::IMemoryManager> memoryManager;
  veko::P<veko::IProcess> peer;
  int32_t callTimeout;
};

} // namespace qmx2::common
