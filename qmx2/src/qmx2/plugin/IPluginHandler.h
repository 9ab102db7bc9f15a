#pragma once

#include <cstdint>

#include "qmx2/plugin/IQMXPlugin.h"

namespace veko {
class IMemoryBlock;
class IURI;
}

namespace qmx2::common {

class IAudioFormat;
class IAudioSource;
class IFormat;
class ISource;
class IVideoFormat;
class IVideoSource;

// Turns a request for a source or writer of a URI into trials of its
// plug-ins. A request that no plug-in serves yields null, not an error;
// plug-in failures go to the context's framework log.
class IPluginHandler : public virtual veko::IBase {
public:
  // The pixels of the first picture at that time; null when there is none.
  virtual veko::P<veko::IMemoryBlock> grabPicture(veko::IURI* uri, double time, int32_t* width,
                                                  int32_t* height) = 0;
  virtual veko::P<ISource> openSource(veko::IURI* uri, IQMXPlugin::SSourceParams* params) = 0;
  virtual veko::P<IVideoSource> openVideoSource(veko::IURI* uri, IQMXPlugin::SSourceParams* params) = 0;
  virtual veko::P<IAudioSource> openAudioSource(veko::IURI* uri, IQMXPlugin::SSourceParams* params) = 0;
  virtual veko::P<IAudioSource> openAudioSourceDefault(veko::IURI* uri, int32_t sampleRate, int32_t channelCount,
                                                       int32_t bytesPerSample, bool keepOpened) = 0;
  virtual veko::P<IFormat> createFormat(veko::IURI* uri, IQMXPlugin::SFormatParams* params) = 0;
  virtual veko::P<IVideoFormat> createVideoFormat(veko::IURI* uri, IQMXPlugin::SFormatParams* params) = 0;
  virtual veko::P<IAudioFormat> createAudioFormat(veko::IURI* uri, IQMXPlugin::SFormatParams* params) = 0;
  virtual veko::P<IAudioFormat> createAudioFormatDefault(veko::IURI* uri, int32_t sampleRate, int32_t channelCount,
                                                         int32_t bytesPerSample, int32_t reserved) = 0;
  virtual veko::P<veko::IBase> createObject(veko::IURI* uri, IQMXPlugin::SObjectParams* params) = 0;
  virtual veko::P<IPluginExtensions> getValidExtensions(int32_t types) = 0;
  virtual bool addPlugin(const veko::String& name) = 0;
  virtual bool isBoxed() = 0;
  virtual int32_t getPluginCount() = 0;
  virtual veko::P<IQMXPlugin> getPlugin(int32_t index) = 0;
  virtual void setVerifyByOpening(bool value) = 0;
  virtual bool isVerifyByOpening() = 0;
  virtual void setProbeCombined(bool value) = 0;
  virtual bool isProbeCombined() = 0;
};

} // namespace qmx2::common
