#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace veko {
class CBufferedIOStream;
}

namespace qmx2::audio {
class IAudioChunk;
}

namespace qmx2::common {

class IAudioSource;
class IQMXContext;

// Reads an audio source in chunks of an exact number of frames, keeping
// the rest of a source chunk for the next read. Chunk times count frames
// from construction or the last close, not the source's own times.
class CSampleReader : public veko::CObject {
public:
  // Throws CQMXError for a source whose frame size or sample rate is not
  // positive: no exact read could be made of it.
  CSampleReader(IQMXContext* context, IAudioSource* source);
  ~CSampleReader() override;

  // Opens the source when it is closed (starting with an empty buffer);
  // an open source keeps what is buffered.
  void open();
  void close();
  // Drops the buffered rest of the source's chunks; the position stays.
  void discardBuffered();
  bool hasMoreData();
  // Exactly frames frames, fewer only for the last chunk; null at the end.
  veko::P<qmx2::audio::IAudioChunk> read(int32_t frames);
  int64_t getPosition() { return position; }

private:
  int32_t frameSize;
  int32_t sampleRate;
  veko::P<IAudioSource> source;
  veko::P<veko::CBufferedIOStream> buffer;
  veko::P<IQMXContext> context;
  int64_t position = 0;
};

veko::P<CSampleReader> createSampleReader(IQMXContext* context, IAudioSource* source);

} // namespace qmx2::common
