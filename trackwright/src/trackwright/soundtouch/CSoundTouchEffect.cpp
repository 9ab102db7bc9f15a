/*
 * Paces a caller that alternates between feeding blocks and taking output. Each accepted block
 * sets expectedBytes, the output it should yield; isOutputReady and receive work in portions of
 * that size, and needsInput compares the library's stock with primingCount such portions. After a
 * flush no input is asked for and the remainder comes out in whatever size is left, until clear
 * starts over.
 */
#include "trackwright/soundtouch/CSoundTouchEffect.h"

#include <algorithm>
#include <cmath>

#include "veko/memory/IMemoryBlock.h"

namespace soundtouch::effects {

CSoundTouchEffect::CSoundTouchEffect(veko::IMemoryManager* memoryManager, int32_t sampleRate, int32_t bytesPerSample,
                                     int32_t channelCount, veko::IDynamicLibrary* library)
    : CSoundTouchEffectBase(memoryManager, sampleRate, bytesPerSample, channelCount, library) {}

bool CSoundTouchEffect::needsInput() {
  if (flushed) return false;
  // With three blocks put before the first output, primingCount is 4; at 2048 expected bytes,
  // input is wanted until 8192 are available. The product is taken in 64 bits so that it cannot
  // overflow.
  if (expectedBytes != 0 &&
      static_cast<int64_t>(getAvailableBytes()) >= static_cast<int64_t>(primingCount) * expectedBytes)
    return false;
  return true;
}

bool CSoundTouchEffect::putSamples(const void* data, int32_t byteCount) {
  if (!data || channelCount < 1 || byteCount < frameBytes) return false;
  // Counts only until the first output, which fixes the stock needsInput keeps up from then on.
  if (!received) ++primingCount;
  if (!CSoundTouchEffectBase::putSamples(data, byteCount)) return false;
  // 4096 bytes at tempo 1.5, with rate and pitch 1, give 2730. With 4-byte frames, receive then
  // gets 682 frames, 2728 bytes.
  expectedBytes = static_cast<int32_t>(std::floor(byteCount / static_cast<double>(rate * tempo * pitch)));
  return true;
}

bool CSoundTouchEffect::putBlock(veko::IMemoryBlock* block) {
  if (!block) return false;
  return putSamples(block->getData(), block->getSize());
}

bool CSoundTouchEffect::isOutputReady() {
  if (expectedBytes == 0) return false;
  int32_t available = getAvailableBytes();
  // The second case lets out a tail shorter than a full portion, which no further input would fill
  // up.
  return available >= expectedBytes || (flushed && available > 0);
}

void CSoundTouchEffect::receive(veko::P<veko::IMemoryBlock>& block, double& time) {
  block = nullptr;
  // The block stays null and time keeps its old value when nothing is ready.
  if (!isOutputReady()) return;
  int32_t size = std::min(expectedBytes, getAvailableBytes());
  // Only the bytes received are handed out, so the block is not cleared.
  veko::P<veko::IMemoryBlock> buffer = memoryManager->getBlock(size);
  int32_t got = CSoundTouchEffectBase::receiveSamples(buffer->getData(), size, &time);
  // Whole frames only, so often a few bytes short of the expected size:
  // the block is cut to them rather than copied.
  if (got < size) buffer->setSize(std::max(got, 0));
  received = true;
  block = buffer;
}

void CSoundTouchEffect::clear() {
  CSoundTouchEffectBase::clear();
  expectedBytes = 0;
  primingCount = 1;
  received = false;
}

int32_t CSoundTouchEffect::receiveSamples(void* buffer, int32_t byteCount, double* time) {
  if (!buffer || byteCount < frameBytes) return 0;
  int32_t got = CSoundTouchEffectBase::receiveSamples(buffer, byteCount, time);
  // Direct reads end the priming too, but only if they brought samples.
  if (got != 0) received = true;
  return got;
}

} // namespace soundtouch::effects
