#pragma once

#include <vector>

#include "qmx2/plugin/CThreadSafeList.h"
#include "qmx2/plugin/IPluginHandler.h"
#include "veko/base/CObject.h"

namespace veko {
class CException;
class IMutex;
}

namespace qmx2::common {

class IQMXContext;

// The plug-in handler. For each request it first tries the plug-in that
// its context remembers for the URI, then, in list order, each plug-in
// whose extension list holds the URI's extension (ignoring case), and
// checks sources by opening them. In a boxed handler the modules are boxed
// modules and the probes the in-process modules of the same libraries;
// otherwise both are the in-process module. The three loops run under the
// handler's lock; one request at a time.
class CPluginHandler : public veko::CObject, public virtual IPluginHandler {
public:
  using SSourceParams = IQMXPlugin::SSourceParams;
  using SFormatParams = IQMXPlugin::SFormatParams;
  using SObjectParams = IQMXPlugin::SObjectParams;

  CPluginHandler(IQMXContext* context, bool boxed, CThreadSafeList<veko::IURI>* uriList);
  ~CPluginHandler() override;

  virtual void addPluginModule(IQMXPlugin* module, IQMXPlugin* probe);

  veko::P<veko::IMemoryBlock> grabPicture(veko::IURI* uri, double time, int32_t* width, int32_t* height) override;
  veko::P<ISource> openSource(veko::IURI* uri, SSourceParams* params) override;
  veko::P<IVideoSource> openVideoSource(veko::IURI* uri, SSourceParams* params) override;
  veko::P<IAudioSource> openAudioSource(veko::IURI* uri, SSourceParams* params) override;
  veko::P<IAudioSource> openAudioSourceDefault(veko::IURI* uri, int32_t sampleRate, int32_t channelCount,
                                               int32_t bytesPerSample, bool keepOpened) override;
  veko::P<IFormat> createFormat(veko::IURI* uri, SFormatParams* params) override;
  veko::P<IVideoFormat> createVideoFormat(veko::IURI* uri, SFormatParams* params) override;
  veko::P<IAudioFormat> createAudioFormat(veko::IURI* uri, SFormatParams* params) override;
  veko::P<IAudioFormat> createAudioFormatDefault(veko::IURI* uri, int32_t sampleRate, int32_t channelCount,
                                                 int32_t bytesPerSample, int32_t reserved) override;
  veko::P<veko::IBase> createObject(veko::IURI* uri, SObjectParams* params) override;
  veko::P<IPluginExtensions> getValidExtensions(int32_t types) override;
  bool addPlugin(const veko::String& name) override;
  bool isBoxed() override { return boxed; }
  int32_t getPluginCount() override;
  veko::P<IQMXPlugin> getPlugin(int32_t index) override;
  void setVerifyByOpening(bool value) override { verifyByOpening = value; }
  bool isVerifyByOpening() override { return verifyByOpening; }
  void setProbeCombined(bool value) override { probeCombined = value; }
  bool isProbeCombined() override { return probeCombined; }

  // What the plug-ins said when the calling thread's last open or create of
  // any handler found none: "<plug-in>: <message>" for each that failed with
  // an error, joined by "; "; empty when none did. A caller's own error
  // then says what was refused rather than guessing.
  static veko::String getLastTrialFailures();

private:
  veko::P<ISource> openLoop(veko::IURI* uri, int32_t types, const SSourceParams* params);
  veko::P<IFormat> createLoop(veko::IURI* uri, int32_t types, const SFormatParams* params);
  veko::P<veko::IBase> objectLoop(veko::IURI* uri, const SObjectParams* params);

  // The first result of the plug-ins named as remembered for (group, uri);
  // their failures are dropped, the trials follow.
  template <class Result, class Trial>
  veko::P<Result> tryRemembered(int32_t group, veko::IURI* uri, Trial&& trial);
  // The first result of the plug-ins whose extension list holds the URI's,
  // remembered under types; failures are logged and passed over.
  template <class Result, class Trial>
  veko::P<Result> tryByExtension(int32_t types, veko::IURI* uri, const char* verb, Trial&& trial);

  IQMXContext& requireContext();
  // The URI's extension without its temporary suffix and leading ".".
  veko::String extensionOf(veko::IURI* uri);
  bool servesExtension(size_t index, int32_t types, const veko::String& extension);
  void remember(int32_t types, veko::IURI* uri, size_t index);
  void log(int32_t level, const veko::String& text);
  void logTrialFailure(const char* verb, veko::IURI* uri, size_t index, const veko::CException* error);

  std::vector<veko::P<IQMXPlugin>> modules;
  std::vector<veko::P<IQMXPlugin>> probes;
  veko::P<IQMXContext> context;
  veko::P<CThreadSafeList<veko::IURI>> uriList;
  bool boxed;
  bool verifyByOpening = true;
  bool probeCombined = false;
  veko::P<veko::IMutex> mutex;
};

veko::P<IPluginHandler> createPluginHandler(IQMXContext* context, bool boxed, CThreadSafeList<veko::IURI>* uriList);

} // namespace qmx2::common
