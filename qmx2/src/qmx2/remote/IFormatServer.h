#pragma once

#include "qmx2/plugin/IQMXPlugin.h"
#include "qmx2/remote/CRemoteVarStruct.h"
#include "qmx2/remote/RemoteOperations.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IVideoFormat.h"
#include "veko/rpc/CRemoteStreamClient.h"
#include "veko/rpc/CRemoteVar.h"
#include "veko/streams/ISerializable.h"

namespace veko {
class IMemoryManager;
}

namespace qmx2::common {

// A writer carried over the slave pipe: the writer interfaces plus the
// serving side's log; crosses the pipe as an object frame without payload.
// "close" is a function here: its reply carries the writer's result, so a
// write that failed in the slave fails the close instead of going unseen.
class IFormatServer : public virtual IVideoFormat, public virtual IAudioFormat, public virtual veko::ISerializable {
public:
  void serialize(veko::IDataOutStream*) override {}
  bool deserialize(veko::IDataInStream*) override { return true; }

  virtual veko::String getLog() = 0;

  // Registers every operation on the end point, bound to the target; the
  // chunks it receives take their memory from the manager.
  static void serveOn(veko::CRemoteStreamClient& endPoint, IFormatServer* target, veko::IMemoryManager* memory);

  using isOpenedFunction = TRemoteGetter<IFormatServer, "isOpened", veko::CRemoteVarBool, &IFormat::isOpened>;
  using openProc = TRemoteProc0<IFormatServer, "open", &IFormat::open>;
  using isLicenceFreeFunction =
      TRemoteGetter<IFormatServer, "isLicenceFree", veko::CRemoteVarBool, &IFormat::isLicenceFree>;
  using getPluginNameFunction =
      TRemoteGetter<IFormatServer, "getPluginName", veko::CRemoteVarString, &IFormat::getPluginName>;
  using getWantedImageTypeFunction =
      TRemoteGetter<IFormatServer, "getWantedImageType", veko::CRemoteVarInteger, &IVideoFormat::getWantedImageType>;
  using getSampleRateFunction =
      TRemoteGetter<IFormatServer, "getSampleRate", veko::CRemoteVarInteger, &IAudioFormat::getSampleRate>;
  using getChannelCountFunction =
      TRemoteGetter<IFormatServer, "getChannelCount", veko::CRemoteVarInteger, &IAudioFormat::getChannelCount>;
  using getBytesPerSampleFunction =
      TRemoteGetter<IFormatServer, "getBytesPerSample", veko::CRemoteVarInteger, &IAudioFormat::getBytesPerSample>;
  using setAudioQualityProc = TRemoteProc1<IFormatServer, "setAudioQuality", veko::CRemoteVarDouble, "fQuality",
                                           &IAudioFormat::setAudioQuality>;
  using getLogFunction = TRemoteGetter<IFormatServer, "getLog", veko::CRemoteVarString, &IFormatServer::getLog>;

  // Result true: the writer closed and every write before went through.
  class closeFunction : public veko::CRemoteFunction {
  public:
    explicit closeFunction(IFormatServer* target = nullptr);
    void execute() override;
    bool getValue() { return result->getValue(); }

  private:
    IFormatServer* target;
    veko::P<veko::CRemoteVarBool> result;
  };

  class getURIFunction : public veko::CRemoteFunction {
  public:
    explicit getURIFunction(IFormatServer* target = nullptr);
    void execute() override;
    veko::P<veko::IURI> getValue() { return result->getValue(); }

  private:
    IFormatServer* target;
    veko::P<veko::CRemoteVarURI> result;
  };

  class getEstimatedSizeBytesFunction : public veko::CRemoteFunction {
  public:
    explicit getEstimatedSizeBytesFunction(IFormatServer* target = nullptr, double duration = 0);
    void execute() override;
    veko::P<veko::CRemoteVar> getResultVar() { return result; }

  private:
    IFormatServer* target;
    veko::P<veko::CRemoteVarDouble> duration;
    veko::P<veko::CRemoteVarInteger64> result;
  };

  class getVideoParameterFunction : public veko::CRemoteFunction {
  public:
    explicit getVideoParameterFunction(IFormatServer* target = nullptr);
    void execute() override;

  private:
    IFormatServer* target;
    veko::P<veko::CRemoteVarStruct<IQMXPlugin::SFormatParams>> result;
  };

  class setAudioBitRateProc : public veko::CRemoteVoid {
  public:
    explicit setAudioBitRateProc(IFormatServer* target = nullptr, int32_t nominal = 0, int32_t min = 0,
                                 int32_t max = 0);
    void execute() override;

  private:
    IFormatServer* target;
    veko::P<veko::CRemoteVarInteger> nominal;
    veko::P<veko::CRemoteVarInteger> min;
    veko::P<veko::CRemoteVarInteger> max;
  };

  // The object parameter: the caller's wrapper when sending, the object a
  // received frame is read into when serving.
  class writeAudioChunkProc : public veko::CRemoteVoid {
  public:
    writeAudioChunkProc(IFormatServer* target, veko::ISerializable* chunk);
    void execute() override;

  private:
    IFormatServer* target;
    veko::P<veko::CRemoteVarObject> chunk;
  };

  class writeFrameProc : public veko::CRemoteVoid {
  public:
    writeFrameProc(IFormatServer* target, veko::ISerializable* picture);
    void execute() override;

  private:
    IFormatServer* target;
    veko::P<veko::CRemoteVarObject> picture;
  };
};

} // namespace qmx2::common
