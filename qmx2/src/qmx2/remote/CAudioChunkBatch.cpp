/*
 * Carries a queue of audio chunks and an end flag over a stream, oldest chunk first. Each chunk
 * crosses inside a CAudioChunkRemote. Reading fills a separate list and swaps it in last, so a
 * throw midway leaves the batch empty with its end flag false.
 */
#include "qmx2/remote/CAudioChunkBatch.h"

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/chunks/CAudioChunkRemote.h"
#include "veko/errors/CException.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/streams/IDataInStream.h"
#include "veko/streams/IDataOutStream.h"

namespace qmx2::common {

CAudioChunkBatch::CAudioChunkBatch(veko::IMemoryManager* mm) : memoryManager(mm) {}

veko::P<audio::IAudioChunk> CAudioChunkBatch::take() {
  if (chunks.empty()) return nullptr;
  veko::P<audio::IAudioChunk> front = chunks.front();
  chunks.pop_front();
  return front;
}

void CAudioChunkBatch::serialize(veko::IDataOutStream* out) {
  out->writeInt32(static_cast<int32_t>(chunks.size()));
  out->writeBool(end);
  for (const veko::P<audio::IAudioChunk>& chunk : chunks) {
    veko::makeP<audio::CAudioChunkRemote>(chunk.get(), nullptr)->serialize(out);
  }
}

namespace {

[[noreturn]] void refuseChunkBatch(const char* why) {
  throw veko::CRemoteException(veko::String::fromLatin1("CAudioChunkBatch: ") + veko::String::fromLatin1(why),
                               veko::String());
}

} // namespace

bool CAudioChunkBatch::deserialize(veko::IDataInStream* in) {
  chunks.clear();
  end = false;
  int32_t count = in->readInt32();
  // Checked before the loop, so the count read cannot drive more than 64 rounds; 0 is valid and
  // may carry just the end flag.
  if (count < 0 || count > MaxChunks) refuseChunkBatch("chunk count out of range");
  bool atEnd = in->readBool();
  std::deque<veko::P<audio::IAudioChunk>> received;
  int64_t bytes = 0;
  for (int32_t i = 0; i < count; ++i) {
    veko::P<audio::CAudioChunkRemote> remote = veko::makeP<audio::CAudioChunkRemote>(nullptr, memoryManager.get());
    if (!remote->deserialize(in)) refuseChunkBatch("chunk size out of range");
    veko::P<audio::IAudioChunk> chunk = remote->getChunk();
    // A null chunk is skipped, so getCount can end up below the count on the stream.
    if (!chunk) continue;
    bytes += chunk->getSize();
    // The sum is 64-bit and the limit inclusive: two chunks of 134217728 bytes just pass, one byte
    // more throws.
    if (bytes > MaxReceivedBytes) refuseChunkBatch("too many bytes");
    received.push_back(audio::createAudioChunk(chunk->getTimestamp(), chunk->getMemoryBlock().get()));
  }
  chunks.swap(received);
  end = atEnd;
  return true;
}

} // namespace qmx2::common
