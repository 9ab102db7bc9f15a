/*
 * Regroups the chunks of an audio source, whatever their size, into chunks of a requested frame
 * count. Source blocks are queued in a byte buffer and read takes bytes out of it, so a remainder
 * waits there for the next call. The constructor settles frame size and sample rate once, and all
 * later arithmetic relies on both being positive. Callers open, then read while hasMoreData
 * answers true; close empties the buffer and restarts the count.
 */
#include "qmx2/encoding/CSampleReader.h"

#include <limits>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/common/CQMXError.h"
#include "qmx2/context/IQMXContext.h"
#include "qmx2/sources/IAudioSource.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/CBufferedIOStream.h"

namespace qmx2::common {

veko::P<CSampleReader> createSampleReader(IQMXContext* context, IAudioSource* source) {
  return veko::makeP<CSampleReader>(context, source);
}

CSampleReader::CSampleReader(IQMXContext* c, IAudioSource* s) : source(s), context(c) {
  if (!source) throw CQMXError(veko::String::fromLatin1("CSampleReader: no source"));
  if (!context) throw CQMXError(veko::String::fromLatin1("CSampleReader: no context"));
  int64_t bytesPerSample = 0;
  int64_t channels = 0;
  // A source found closed is opened just to ask its format and closed again; one already open
  // stays open.
  if (source->isOpened()) {
    bytesPerSample = source->getBytesPerSample();
    channels = source->getChannelCount();
    sampleRate = source->getSampleRate();
  } else {
    source->open();
    bytesPerSample = source->getBytesPerSample();
    channels = source->getChannelCount();
    sampleRate = source->getSampleRate();
    source->close();
  }
  int64_t size = bytesPerSample * channels;
  if (bytesPerSample <= 0 || channels <= 0 || size > std::numeric_limits<int32_t>::max() || sampleRate <= 0) {
    throw CQMXError(veko::String::fromLatin1("CSampleReader: the source has no valid sample format"));
  }
  frameSize = static_cast<int32_t>(size);
  veko::P<veko::IMemoryManager> memoryManager = context->getMemoryManager();
  buffer = veko::createBufferedIOStream(memoryManager.get());
}

CSampleReader::~CSampleReader() = default;

void CSampleReader::open() {
  if (source->isOpened()) return;
  source->open();
  buffer->clear();
}

void CSampleReader::discardBuffered() { buffer->clear(); }

void CSampleReader::close() {
  if (source->isOpened()) source->close();
  buffer->clear();
  position = 0;
}

bool CSampleReader::hasMoreData() {
  if (!source->isOpened()) return false;
  // Buffered bytes are asked about first, since the source can be at its end while a remainder
  // still waits here.
  if (buffer->getSize() > 0) return true;
  return !source->isEOF();
}

veko::P<qmx2::audio::IAudioChunk> CSampleReader::read(int32_t frames) {
  // Tested in 64 bits so that the int32_t product below cannot overflow.
  if (frames < 0 || static_cast<int64_t>(frames) * frameSize > std::numeric_limits<int32_t>::max()) {
    throw CQMXError(veko::String::fromLatin1("CSampleReader: invalid frame count"));
  }
  int32_t wanted = frameSize * frames;
  // With 4-byte frames, 1000 frames want 4000 bytes; from source blocks of 3000 bytes two are
  // queued, and 2000 bytes stay for the next read.
  while (buffer->getSize() < wanted) {
    if (source->isEOF()) break;
    veko::P<qmx2::audio::IAudioChunk> chunk = source->getNextAudioChunk();
    if (!chunk) throw CQMXError(veko::String::fromLatin1("CSampleReader: AudioChunk=NULL but Source is not EOF!"));
    veko::P<veko::IMemoryBlock> block = chunk->getMemoryBlock();
    // Queued by reference, not copied: a chunk's bytes belong to everyone
    // holding the chunk, and its source does not rewrite them.
    if (block) buffer->appendBlock(block.get());
  }
  if (buffer->getSize() == 0) return nullptr;
  // Computed before position advances, so it is the time of the chunk's first frame: position
  // 24000 at rate 48000 gives 0.5.
  double timestamp = static_cast<double>(position) / sampleRate;
  veko::P<veko::IMemoryManager> memoryManager = context->getMemoryManager();
  veko::P<veko::IMemoryBlock> out;
  if (memoryManager) {
    out = memoryManager->getBlock(wanted);
  } else {
    // Without a pool of the context the block is a plain one.
    out = veko::createMemoryManager()->getBlock(wanted);
  }
  int32_t moved = buffer->read(out->getData(), wanted);
  // At the end of the source fewer bytes than wanted may have moved, so the block is cut to what
  // it really holds.
  out->setSize(moved);
  position += moved / frameSize;
  return qmx2::audio::createAudioChunk(timestamp, out.get());
}

} // namespace qmx2::common
