#pragma once

#include "qmx2/remote/IFormatServer.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/process/IProcess.h"
#include "veko/rpc/CRemoteStreamClient.h"

namespace qmx2::common {

// The program's handle on a writer living in a slave. close waits for the
// slave's answer and throws when the writer failed there.
class CFormatClient : public virtual IFormatServer, public veko::CRemoteStreamClient {
public:
  CFormatClient(veko::IInStream* in, veko::IOutStream* out, veko::IMemoryManager* memoryManager,
                veko::IProcess* peer, int32_t callTimeoutMs);

  bool isOpened() override;
  void open() override;
  void close() override;
  veko::P<veko::IURI> getURI() override;
  bool isLicenceFree() override;
  veko::String getPluginName() override;
  int64_t getEstimatedSizeBytes(double duration) override;

  IQMXPlugin::SFormatParams getVideoParameter() override;
  void writeFrame(IQMXPicture* picture) override;
  int32_t getWantedImageType() override;

  int32_t getSampleRate() override;
  int32_t getChannelCount() override;
  int32_t getBytesPerSample() override;
  void setAudioQuality(double quality) override;
  void setAudioBitRate(int32_t nominal, int32_t min, int32_t max) override;
  void writeAudioChunk(qmx2::audio::IAudioChunk* chunk) override;

  veko::String getLog() override;

private:
  veko::P<veko::IMemoryManager> memoryManager;
};

} // namespace qmx2::common
