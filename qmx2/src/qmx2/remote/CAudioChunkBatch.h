#pragma once

#include <cstdint>
#include <deque>

#include "qmx2/chunks/IAudioChunk.h"
#include "veko/base/CObject.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/ISerializable.h"

namespace qmx2::common {

// Several chunks of a source in one reply of the slave, with whether the
// source was at its end after the last of them. On a stream: the count, the
// end flag, then each chunk in its pipe form. Reading checks the count and
// the total size before keeping anything.
class CAudioChunkBatch : public veko::CObject, public virtual veko::ISerializable {
public:
  // Most chunks and bytes one batch may carry.
  static constexpr int32_t MaxChunks = 64;
  static constexpr int64_t MaxReceivedBytes = int64_t{1} << 28;

  explicit CAudioChunkBatch(veko::IMemoryManager* memoryManager);

  void add(audio::IAudioChunk* chunk) { chunks.emplace_back(chunk); }
  void setEnd(bool value) { end = value; }
  bool isEnd() const { return end; }
  int32_t getCount() const { return static_cast<int32_t>(chunks.size()); }
  // The oldest chunk, taken out; null when none is left.
  veko::P<audio::IAudioChunk> take();

  void serialize(veko::IDataOutStream* out) override;
  // CRemoteException (nothing kept) for a count out of range, a broken
  // chunk or more bytes than MaxReceivedBytes.
  bool deserialize(veko::IDataInStream* in) override;

private:
  veko::P<veko::IMemoryManager> memoryManager;
  std::deque<veko::P<audio::IAudioChunk>> chunks;
  bool end = false;
};

} // namespace qmx2::common
