#pragma once

#include <cstdint>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2/tracks/CAudioTracklist.h"
#include "qmx2/tracks/ITrackCommand.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace trackwright {

// An edited arrangement (an audio track list) read like a decoded file.
// It stays one chunk ahead of its reader so that isEOF can see the next
// time stamp. Read from one thread; commands rely on the list's locking.
class CTracklistAudioSource : public veko::CObject, public virtual qmx2::common::IAudioSource {
public:
  explicit CTracklistAudioSource(qmx2::audio::CAudioTracklist* tracklist);
  ~CTracklistAudioSource() override;

  // Hands a track command to the list unchanged.
  virtual void sendCommand(qmx2::common::ITrackCommand* command);

  bool isOpened() override { return opened; }
  void open() override;
  void close() override;
  void skipToTime(double time) override;
  double getDuration() override;
  int32_t getBufferStatus() override { return 100; }
  bool isEOF() override;
  void setStartTime(double) override {}
  double getStartTime() override { return 0.0; }
  veko::P<veko::IURI> getURI() override;
  bool isLicenceFree() override { return true; }
  veko::String getPluginName() override;

  veko::P<qmx2::common::IAudioStreamInfos> getAudioStreamInfos() override;
  void setAudioStream(int32_t) override {}
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override;
  int32_t getSampleRate() override;
  int32_t getChannelCount() override;
  int32_t getBytesPerSample() override;
  int32_t getChannelConfiguration() override { return qmx2::common::ChannelConfigurationNone; }

  qmx2::audio::CAudioTracklist* getTracklist() const { return tracklist.get(); }

private:
  void fetchAhead();

  veko::P<qmx2::audio::CAudioTracklist> tracklist;
  bool opened = false;
  veko::P<qmx2::audio::IAudioChunk> pendingChunk;
};

} // namespace trackwright
