#pragma once

#include "qmx2/chunks/IAudioChunk.h"
#include "veko/base/CObject.h"

namespace veko {
class IMemoryManager;
}

namespace qmx2::audio {

// The form in which a chunk crosses the slave pipe: a present byte, then
// (when 1) the start time, an int32 byte count and the bytes. A received
// chunk's bytes land in one pooled block of the wrapper's memory manager.
// The chunk operations forward to the inner chunk and need one.
class CAudioChunkRemote : public veko::CObject, public virtual IAudioChunk {
public:
  CAudioChunkRemote(IAudioChunk* chunk, veko::IMemoryManager* memoryManager);
  ~CAudioChunkRemote() override;

  // The largest byte count a read accepts from a stream that does not know
  // how much it still holds: far more than any chunk of this system.
  static constexpr int32_t MaxReceivedBytes = 1 << 28;

  // The carried chunk, or null for none.
  veko::P<IAudioChunk> getChunk() { return chunk; }

  double getTimestamp() override;
  uint8_t* getData() override;
  int32_t getSize() override;
  veko::P<veko::IMemoryBlock> getMemoryBlock() override;

  void serialize(veko::IDataOutStream* out) override;
  // A negative count, or one larger than the stream can still hold (or than
  // MaxReceivedBytes when it cannot tell), is a failed read: false, no
  // chunk, nothing allocated. A stream that ends early throws its error;
  // from a stream of unknown size the block grows only as bytes arrive.
  bool deserialize(veko::IDataInStream* in) override;

private:
  IAudioChunk& inner();

  veko::P<IAudioChunk> chunk;
  veko::P<veko::IMemoryManager> memoryManager;
};

} // namespace qmx2::audio
