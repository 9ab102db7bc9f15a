#pragma once

#include <cstdint>

#include "qmx2/tracks/IAudioTrack.h"
#include "veko/base/CObject.h"

namespace veko {
class IMemoryManager;
}

namespace qmx2::audio {

// Cuts a track's chunk stream into chunks of exactly a requested number of
// frames: a result may gather the end of one chunk and the start of the
// next, and the last one is padded with zero bytes. One copy per result.
class CAudioChunkUnifier : public veko::CObject {
public:
  CAudioChunkUnifier(veko::IMemoryManager* memoryManager, IAudioTrack* track);
  ~CAudioChunkUnifier() override;

  // Null once the track has nothing more.
  veko::P<IAudioChunk> nextChunk(int32_t frames);

private:
  veko::P<IAudioTrack> track;
  veko::P<IAudioChunk> current;
  int32_t offset = 0;
  veko::P<veko::IMemoryManager> memoryManager;
};

// The track through which a track list sees each of its tracks: all as the
// wrapped track, but its chunks come cut to the same length.
class CAudioChunkUnifierTrack : public veko::CObject, public virtual IAudioTrack {
public:
  CAudioChunkUnifierTrack(veko::IMemoryManager* memoryManager, IAudioTrack* track, int32_t framesPerChunk);
  ~CAudioChunkUnifierTrack() override;

  int32_t getBufferStatus() override;
  void processCommand(qmx2::common::ITrackCommand* command) override;
  veko::String getId() override;
  void setId(const veko::String&) override {}
  bool isOpened() override;
  void open() override;
  void close() override;
  int32_t getSortIndex() override;
  double getStartTime() override;
  double getDuration() override;
  bool isEnabled() override;
  veko::String getDescription() override;
  int32_t getSampleRate() override;
  int32_t getChannelCount() override;
  int32_t getBytesPerSample() override;
  // Null while the track is not open.
  veko::P<IAudioChunk> getNextAudioChunk() override;

private:
  int32_t framesPerChunk;
  veko::P<IAudioTrack> track;
  veko::P<CAudioChunkUnifier> unifier;
  veko::P<veko::IMemoryManager> memoryManager;
};

} // namespace qmx2::audio
