#pragma once

#include "qmx2/remote/CAudioChunkBatch.h"
#include "qmx2/remote/CAudioSlotBatch.h"
#include "qmx2/remote/RemoteOperations.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2/sources/IVideoSource.h"
#include "veko/rpc/CRemoteStreamClient.h"
#include "veko/rpc/CRemoteVar.h"
#include "veko/streams/ISerializable.h"

namespace qmx2::common {

// A source carried over the slave pipe: the source interfaces plus the
// serving side's log. It crosses the pipe as an object frame without
// payload; the frame only tells that the slave made a source.
class ISourceServer : public virtual IVideoSource, public virtual IAudioSource, public virtual veko::ISerializable {
public:
  void serialize(veko::IDataOutStream*) override {}
  bool deserialize(veko::IDataInStream*) override { return true; }

  virtual veko::String getLog() = 0;
  // Up to maxChunks chunks in one reply (an addition of our own slave and
  // client: "getNextAudioChunks"); an empty batch where getNextAudioChunk
  // would give none.
  virtual veko::P<CAudioChunkBatch> getNextAudioChunks(int32_t maxChunks) = 0;
  // Our own additions too: the program names a shared ring of bytes
  // ("attachAudioRing", "sRingName", "nRingBytes"); from then on chunks
  // come as slots of that ring ("getNextAudioSlots", "nMaxChunks"), read
  // ahead by the slave while the program works; slots given back are
  // counted in the ring's header.
  virtual bool attachAudioRing(const veko::String& name, int32_t bytes) = 0;
  virtual veko::P<CAudioSlotBatch> getNextAudioSlots(int32_t maxChunks) = 0;

  // Registers every operation on the end point, bound to the target.
  static void serveOn(veko::CRemoteStreamClient& endPoint, ISourceServer* target);

  using isOpenedFunction = TRemoteGetter<ISourceServer, "isOpened", veko::CRemoteVarBool, &ISource::isOpened>;
  using openProc = TRemoteProc0<ISourceServer, "open", &ISource::open>;
  using closeProc = TRemoteProc0<ISourceServer, "close", &ISource::close>;
  using skipToTimeProc =
      TRemoteProc1<ISourceServer, "skipToTime", veko::CRemoteVarDouble, "fTimestamp", &ISource::skipToTime>;
  using getDurationFunction =
      TRemoteGetter<ISourceServer, "getDuration", veko::CRemoteVarDouble, &ISource::getDuration>;
  using getBufferStatusFunction =
      TRemoteGetter<ISourceServer, "getBufferStatus", veko::CRemoteVarInteger, &ISource::getBufferStatus>;
  using isEOFFunction = TRemoteGetter<ISourceServer, "isEOF", veko::CRemoteVarBool, &ISource::isEOF>;
  using setStartTimeProc =
      TRemoteProc1<ISourceServer, "setStartTime", veko::CRemoteVarDouble, "fStartTime", &ISource::setStartTime>;
  using getStartTimeFunction =
      TRemoteGetter<ISourceServer, "getStartTime", veko::CRemoteVarDouble, &ISource::getStartTime>;
  using isLicenceFreeFunction =
      TRemoteGetter<ISourceServer, "isLicenceFree", veko::CRemoteVarBool, &ISource::isLicenceFree>;
  using getPluginNameFunction =
      TRemoteGetter<ISourceServer, "getPluginName", veko::CRemoteVarString, &ISource::getPluginName>;
  using getWidthFunction = TRemoteGetter<ISourceServer, "getWidth", veko::CRemoteVarInteger, &IVideoSource::getWidth>;
  using getHeightFunction =
      TRemoteGetter<ISourceServer, "getHeight", veko::CRemoteVarInteger, &IVideoSource::getHeight>;
  using peekNextPictureTimestampFunction = TRemoteGetter<ISourceServer, "peekNextPictureTimestamp",
                                                         veko::CRemoteVarDouble, &IVideoSource::peekNextPictureTimestamp>;
  using getPixelAspectNumFunction =
      TRemoteGetter<ISourceServer, "getPixelAspectNum", veko::CRemoteVarInteger, &IVideoSource::getPixelAspectNum>;
  using getPixelAspectDenFunction =
      TRemoteGetter<ISourceServer, "getPixelAspectDen", veko::CRemoteVarInteger, &IVideoSource::getPixelAspectDen>;
  using getFrameDurationFunction =
      TRemoteGetter<ISourceServer, "getFrameDuration", veko::CRemoteVarDouble, &IVideoSource::getFrameDuration>;
  using getFrameRateNumFunction =
      TRemoteGetter<ISourceServer, "getFrameRateNum", veko::CRemoteVarInteger, &IVideoSource::getFrameRateNum>;
  using getFrameRateDenFunction =
      TRemoteGetter<ISourceServer, "getFrameRateDen", veko::CRemoteVarInteger, &IVideoSource::getFrameRateDen>;
  using setAudioStreamProc = TRemoteProc1<ISourceServer, "setAudioStream", veko::CRemoteVarInteger, "nAudioIndex",
                                          &IAudioSource::setAudioStream>;
  using getSampleRateFunction =
      TRemoteGetter<ISourceServer, "getSampleRate", veko::CRemoteVarInteger, &IAudioSource::getSampleRate>;
  using getChannelCountFunction =
      TRemoteGetter<ISourceServer, "getChannelCount", veko::CRemoteVarInteger, &IAudioSource::getChannelCount>;
  using getBytesPerSampleFunction =
      TRemoteGetter<ISourceServer, "getBytesPerSample", veko::CRemoteVarInteger, &IAudioSource::getBytesPerSample>;
  using getChannelConfigurationFunction = TRemoteGetter<ISourceServer, "getChannelConfiguration",
                                                        veko::CRemoteVarInteger, &IAudioSource::getChannelConfiguration>;
  using getLogFunction = TRemoteGetter<ISourceServer, "getLog", veko::CRemoteVarString, &ISourceServer::getLog>;

  class getURIFunction : public veko::CRemoteFunction {
  public:
    explicit getURIFunction(ISourceServer* target = nullptr);
    void execute() override;
    veko::P<veko::IURI> getValue() { return result->getValue(); }

  private:
    ISourceServer* target;
    veko::P<veko::CRemoteVarURI> result;
  };

  class setMaxSizeProc : public veko::CRemoteVoid {
  public:
    explicit setMaxSizeProc(ISourceServer* target = nullptr, int32_t width = 0, int32_t height = 0);
    void execute() override;

  private:
    ISourceServer* target;
    veko::P<veko::CRemoteVarInteger> width;
    veko::P<veko::CRemoteVarInteger> height;
  };

  // The three object results: the frame is read into the object that the
  // caller gives (callObject); the serving side writes what its source made.
  class getNextPictureFunction : public veko::CRemoteFunction {
  public:
    explicit getNextPictureFunction(ISourceServer* target = nullptr);
    void execute() override;

  private:
    ISourceServer* target;
    veko::P<veko::CRemoteVarObject> result;
  };

  class getAudioStreamInfosFunction : public veko::CRemoteFunction {
  public:
    explicit getAudioStreamInfosFunction(ISourceServer* target = nullptr);
    void execute() override;

  private:
    ISourceServer* target;
    veko::P<veko::CRemoteVarObject> result;
  };

  class getNextAudioChunkFunction : public veko::CRemoteFunction {
  public:
    explicit getNextAudioChunkFunction(ISourceServer* target = nullptr);
    void execute() override;

  private:
    ISourceServer* target;
    veko::P<veko::CRemoteVarObject> result;
  };

  class getNextAudioChunksFunction : public veko::CRemoteFunction {
  public:
    explicit getNextAudioChunksFunction(ISourceServer* target = nullptr, int32_t maxChunks = 0);
    void execute() override;

  private:
    ISourceServer* target;
    veko::P<veko::CRemoteVarInteger> maxChunks;
    veko::P<veko::CRemoteVarObject> result;
  };

  class attachAudioRingFunction : public veko::CRemoteFunction {
  public:
    explicit attachAudioRingFunction(ISourceServer* target = nullptr, const veko::String& name = veko::String(),
                                     int32_t bytes = 0);
    void execute() override;
    bool getValue() { return result->getValue(); }

  private:
    ISourceServer* target;
    veko::P<veko::CRemoteVarString> name;
    veko::P<veko::CRemoteVarInteger> bytes;
    veko::P<veko::CRemoteVarBool> result;
  };

  class getNextAudioSlotsFunction : public veko::CRemoteFunction {
  public:
    explicit getNextAudioSlotsFunction(ISourceServer* target = nullptr, int32_t maxChunks = 0);
    void execute() override;

  private:
    ISourceServer* target;
    veko::P<veko::CRemoteVarInteger> maxChunks;
    veko::P<veko::CRemoteVarObject> result;
  };
};

} // namespace qmx2::common
