#pragma once

#include <cstdint>
#include <vector>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/tracks/CTracklist.h"
#include "qmx2/tracks/IAudioTracklist.h"

namespace veko {
class IMemoryManager;
}

namespace qmx2::audio {

// Mixes the audio tracks of a track list into one stream of signed 16-bit
// chunks in the list's format; one time-line frame is one sample frame.
// Each advance makes one chunk: a single playing track's block passes on
// as it is, several are mixed into a block of unifiedChunkFrames frames
// (chunks of silence are left out, and a single one with sound passes on
// when it fills the block), and when nothing plays 10 ms of silence. Read
// with advance, then getNextAudioChunk, from one thread.
class CAudioTracklist : public qmx2::common::CTracklist, public virtual IAudioTracklist {
public:
  static constexpr int32_t UnifiedChunkFrames = 2000;

  CAudioTracklist(bool threadIndependentOpen, veko::IMemoryManager* memoryManager, int32_t sampleRate,
                  int32_t channelCount, int32_t bytesPerSample, int32_t chunkLengthHint, double startTime,
                  int32_t sortIndex);
  ~CAudioTracklist() override;

  // Only audio tracks (CError otherwise); each is seen through a unifier
  // so all chunks have the same length.
  void addTrack(qmx2::common::ITrack* track) override;
  bool advance() override;
  double getCurrentTime() override { return CTracklist::getCurrentTime(); }
  veko::String toXml() override { return CTracklist::toXml(); }

  int32_t getBufferStatus() override { return CTracklist::getBufferStatus(); }
  void processCommand(qmx2::common::ITrackCommand* command) override;
  veko::String getId() override { return id; }
  void setId(const veko::String& value) override { id = value; }
  bool isOpened() override { return true; }
  void open() override;
  void close() override;
  int32_t getSortIndex() override { return CTracklist::getSortIndex(); }
  double getStartTime() override { return CTracklist::getStartTime(); }
  double getDuration() override { return CTracklist::getDuration(); }
  bool isEnabled() override { return enabled; }
  veko::String getDescription() override;

  int32_t getSampleRate() override { return sampleRate; }
  int32_t getChannelCount() override { return channelCount; }
  int32_t getBytesPerSample() override { return bytesPerSample; }
  // The chunk of the last advance; null before the first and after the end.
  veko::P<IAudioChunk> getNextAudioChunk() override { return currentChunk; }

  int32_t mixFrame(std::vector<qmx2::common::TracklistEntry>& active) override;
  int64_t getCurrentTimeMs() override;

  // Adds count signed 16-bit samples of source into destination so that
  // the sum never leaves the 16-bit range.
  static void mixSamples(int16_t* destination, const int16_t* source, int32_t count);

private:
  veko::P<IAudioChunk> silence(int32_t frames);

  int32_t sampleRate;
  int32_t bytesPerSample;
  int32_t channelCount;
  veko::P<veko::IMemoryManager> memoryManager;
  veko::String id;
  bool enabled = true;
  int32_t unifiedChunkFrames = UnifiedChunkFrames;
  int32_t chunkLengthHint;
  int64_t position = 0;
  veko::P<IAudioChunk> currentChunk;
  // The chunks with sound of one mix step, kept to reuse its storage.
  std::vector<veko::P<IAudioChunk>> sounding;
};

} // namespace qmx2::audio
