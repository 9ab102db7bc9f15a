#pragma once

#include "qmx2/remote/CAudioRingSlots.h"
#include "qmx2/remote/ISourceServer.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/process/IProcess.h"
#include "veko/rpc/CRemoteStreamClient.h"

namespace qmx2::common {

// The program's handle on a source living in a slave: every operation is a
// call over the slave's pipe. Made by the plug-in client; a call waits for
// its reply at most callTimeoutMs and no longer than the slave lives.
class CSourceClient : public virtual ISourceServer, public veko::CRemoteStreamClient {
public:
  CSourceClient(veko::IInStream* in, veko::IOutStream* out, veko::IMemoryManager* memoryManager,
                veko::IProcess* peer, int32_t callTimeoutMs);

  bool isOpened() override;
  void open() override;
  void close() override;
  void skipToTime(double time) override;
  double getDuration() override;
  int32_t getBufferStatus() override;
  bool isEOF() override;
  void setStartTime(double time) override;
  double getStartTime() override;
  veko::P<veko::IURI> getURI() override;
  bool isLicenceFree() override;
  veko::String getPluginName() override;

  void setMaxSize(int32_t width, int32_t height) override;
  int32_t getWidth() override;
  int32_t getHeight() override;
  double peekNextPictureTimestamp() override;
  veko::P<IQMXPicture> getNextPicture() override;
  int32_t getPixelAspectNum() override;
  int32_t getPixelAspectDen() override;
  double getFrameDuration() override;
  int32_t getFrameRateNum() override;
  int32_t getFrameRateDen() override;

  veko::P<IAudioStreamInfos> getAudioStreamInfos() override;
  void setAudioStream(int32_t index) override;
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override;
  int32_t getSampleRate() override;
  int32_t getChannelCount() override;
  int32_t getBytesPerSample() override;
  int32_t getChannelConfiguration() override;

  veko::String getLog() override;
  veko::P<CAudioChunkBatch> getNextAudioChunks(int32_t maxChunks) override;
  bool attachAudioRing(const veko::String& name, int32_t bytes) override;
  // The slots are read against the ring set here; without one every slot
  // is refused.
  veko::P<CAudioSlotBatch> getNextAudioSlots(int32_t maxChunks) override;
  void setAudioRing(CAudioRingSlots* ring) {
    audioRing = ring;
    queueStale = true;
  }

private:
  // The chunks taken from the queue, once the pipe shows nothing unasked.
  veko::P<CAudioSlotBatch> checkedQueued(CAudioSlotBatch* batch);

  veko::P<veko::IMemoryManager> memoryManager;
  veko::P<CAudioRingSlots> audioRing;
  // After a call that drops what the slave read ahead (some go one way),
  // the queue may still show slots from before it until the slave answers.
  bool queueStale = true;
};

} // namespace qmx2::common
