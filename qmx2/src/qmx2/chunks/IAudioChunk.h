#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/streams/ISerializable.h"

namespace veko {
class IMemoryBlock;
}

namespace qmx2::audio {

// One block of interleaved PCM bytes and the time (seconds) at which its
// first frame plays. The format travels beside it, from whoever made it.
class IAudioChunk : public virtual veko::IBase, public virtual veko::ISerializable {
public:
  virtual double getTimestamp() = 0;
  // The bytes may be changed in place: every chunk over the block sees it.
  virtual uint8_t* getData() = 0;
  virtual int32_t getSize() = 0;
  virtual veko::P<veko::IMemoryBlock> getMemoryBlock() = 0;
};

} // namespace qmx2::audio
