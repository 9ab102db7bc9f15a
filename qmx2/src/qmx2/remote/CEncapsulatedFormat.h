#pragma once

#include <cstdint>

#include "qmx2/context/IQMXContext.h"
#include "qmx2/plugin/CThreadSafeList.h"
#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2/remote/CEmbeddedMutex.h"
#include "qmx2/remote/CSlaveHandler.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IVideoFormat.h"
#include "veko/base/CObject.h"

namespace qmx2::common {

// The writer of a boxed plug-in: the real writer lives in a slave started
// by the first open or setting. Calls into the slave are made under one
// lock. close waits for the slave's answer and throws when the writer
// failed there (a write error, a full disk), so a broken file never looks
// done; the slave ends with every close.
class CEncapsulatedFormat : public virtual IVideoFormat, public virtual IAudioFormat, public veko::CObject {
public:
  CEncapsulatedFormat(IQMXContext* context, const veko::String& pluginName, veko::IURI* uri, int32_t types,
                      const IQMXPlugin::SFormatParams* params, CThreadSafeList<veko::IURI>* uriList);
  ~CEncapsulatedFormat() override;

  bool isOpened() override;
  void open() override;
  void close() override;
  veko::P<veko::IURI> getURI() override { return uri; }
  // Without a remote writer: false, 0 and 0.
  bool isLicenceFree() override;
  veko::String getPluginName() override { return pluginName; }
  int64_t getEstimatedSizeBytes(double duration) override;

  IQMXPlugin::SFormatParams getVideoParameter() override { return params; }
  void writeFrame(IQMXPicture* picture) override;
  int32_t getWantedImageType() override;

  int32_t getSampleRate() override { return params.sampleRate; }
  int32_t getChannelCount() override { return params.channelCount; }
  int32_t getBytesPerSample() override { return params.bytesPerSample; }
  void setAudioQuality(double quality) override;
  void setAudioBitRate(int32_t nominal, int32_t min, int32_t max) override;
  void writeAudioChunk(qmx2::audio::IAudioChunk* chunk) override;

  veko::P<CSlaveHandler> getSlave();

private:
  template <class F>
  auto remote(F&& call) -> decltype(call());
  void createRemoteFormat();
  void fetchSlaveLog();
  void dropRemote();

  veko::P<CEmbeddedMutex<IFormat>> formatGuard;
  veko::P<CEmbeddedMutex<IVideoFormat>> videoFormatGuard;
  veko::P<CEmbeddedMutex<IAudioFormat>> audioFormatGuard;
  veko::P<veko::IMutex> lock;
  IQMXPlugin::SFormatParams params;
  veko::P<CThreadSafeList<veko::IURI>> uriList;
  int32_t types;
  veko::P<IQMXContext> context;
  veko::P<veko::IURI> uri;
  veko::String pluginName;
  veko::P<CSlaveHandler> slave;
  uint32_t lastLogFetch = 0;
};

} // namespace qmx2::common
