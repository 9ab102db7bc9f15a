#pragma once

#include "qmx2/chunks/IAudioChunk.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryBlock.h"

namespace qmx2::audio {

// The plain chunk over a memory block; nothing is copied, and several
// chunks may share one block. On a stream: the start time as a double,
// then the block's own form (an int32 count and the bytes).
class CAudioChunk : public veko::CObject, public virtual IAudioChunk {
public:
  CAudioChunk(double timestamp, veko::IMemoryBlock* block);

  double getTimestamp() override { return timestamp; }
  uint8_t* getData() override { return block->getData(); }
  int32_t getSize() override { return block->getSize(); }
  veko::P<veko::IMemoryBlock> getMemoryBlock() override { return block; }

  void serialize(veko::IDataOutStream* out) override;
  bool deserialize(veko::IDataInStream* in) override;

private:
  double timestamp;
  veko::P<veko::IMemoryBlock> block;
};

// A new chunk over the block (never null).
veko::P<IAudioChunk> createAudioChunk(double timestamp, veko::IMemoryBlock* block);

} // namespace qmx2::audio
