#pragma once

#include <cstdint>
#include <vector>

#include "aud/IEqualize.h"
#include "qmx2/convert/CSampleRateConverter.h"
#include "qmx2/plugin/IPluginHandler.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2/tracks/IAudioTrack.h"
#include "trackwright/editor/CTrack.h"
#include "trackwright/soundtouch/ITimeStretchEffect.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/sync/IMutex.h"

namespace trackwright {

// One editor track as a track of the media framework's audio track list:
// opens its file through the read plug-ins, applies fades and equalisers
// to the decoded PCM, speed and pitch by resampling, tempo and pitch by
// time stretching, and answers seeks and set-equaliser commands.
class CTracklistAudioTrack : public veko::CObject, public virtual qmx2::audio::IAudioTrack {
public:
  CTracklistAudioTrack(qmx2::common::IPluginHandler* pluginHandler, CTrack* track, int32_t sampleRate,
                       int32_t channelCount, int32_t bytesPerSample, int32_t sortIndex,
                       veko::IMemoryManager* memoryManager);
  ~CTracklistAudioTrack() override;

  veko::String getId() override;
  void setId(const veko::String&) override {}
  bool isOpened() override { return source != nullptr; }
  // CFileNotFoundError for a missing file, CError when no plug-in opens it.
  void open() override;
  void close() override;
  int32_t getSortIndex() override { return sortIndex; }
  double getStartTime() override { return track->getTrackStart(); }
  double getDuration() override { return track->getSourceDuration() / speedFactor; }
  bool isEnabled() override { return true; }
  veko::String getDescription() override;

  int32_t getSampleRate() override { return sampleRate; }
  int32_t getChannelCount() override { return channelCount; }
  int32_t getBytesPerSample() override { return bytesPerSample; }
  // Never null: one second of silence stamped 0 once the source is dry.
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override;

  int32_t getBufferStatus() override { return 100; }
  void processCommand(qmx2::common::ITrackCommand* command) override;

  bool hasConverter() const { return converter != nullptr; }
  aud_effects::ITimeStretchEffect* getStretcher() const { return stretcher.get(); }
  double getResampleFactor() const { return resampleFactor; }
  double getStretchFactor() const { return stretchFactor; }

  // Multiplies the frames of data by the gain ramp, saturating, for 1 to 4
  // bytes per sample.
  static void applyFade(uint8_t* data, int32_t frames, int32_t channels, int32_t bytesPerSample, float pos, float step,
                        float duration, float start, float delta);

private:
  void computeFactors();
  veko::P<qmx2::audio::IAudioChunk> readModifiedChunk();
  void resetEqualizers();
  void releaseEqualizers();
  veko::P<veko::IMemoryManager> readContextMemoryManager();

  veko::P<qmx2::common::IPluginHandler> pluginHandler;
  veko::P<CTrack> track;
  veko::P<qmx2::common::IAudioSource> source;
  veko::P<veko::IMemoryManager> memoryManager;
  int32_t sampleRate, channelCount, bytesPerSample, sortIndex;
  bool speedChanged = false;
  double speedFactor = 1.0;
  double resampleFactor = 1.0;
  veko::P<qmx2::samplerateconverter::CSampleRateConverter> converter;
  double stretchFactor = 1.0;
  veko::P<aud_effects::ITimeStretchEffect> stretcher;
  veko::P<veko::IMutex> equalizerLock;
  std::vector<aud::IEqualize*> equalizers;
};

} // namespace trackwright
