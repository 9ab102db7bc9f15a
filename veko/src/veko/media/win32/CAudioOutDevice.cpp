#include "veko/media/win32/CAudioOutDevice.h"

#include <cstring>

#include "veko/errors/CException.h"
#include "veko/media/CAudioFormat.h"
#include "veko/media/Samples.h"
#include "veko/memory/IMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"
#include "veko/streams/CBufferedIOStream.h"
#include "veko/sync/IMutex.h"

namespace veko::media::win32 {

CAudioOutDevice::CAudioOutDevice(const P<IPortAudio>& pa, const PaDeviceInfo* d, int32_t i)
    : CPortAudioDevice(pa, d, i, true),
      queueLock(createMutex()),
      memoryManager(createMemoryManager()),
      queue(createBufferedIOStream(memoryManager.get())) {}

CAudioOutDevice::~CAudioOutDevice() {
  // The callback points at this object: the stream ends before it goes.
  if (stream) {
    portAudio->abortStream(stream);
    portAudio->closeStream(stream);
    stream = nullptr;
  }
}

bool CAudioOutDevice::isOpen() { return stream && openFlag.load(); }

void CAudioOutDevice::open(CAudioFormat* requested) {
  if (isOpen()) return;
  if (!requested) throw CInvalidArgError(String::fromLiteral("format"), String::fromLiteral("CAudioOutDevice::open"));
  CMutexLock lock(stateLock);
  // A refused depth is reported with the format already taken.
  format = requested;
  PaStreamParameters parameters = streamParameters(*requested, device->defaultLowOutputLatency);
  bytesPerFrame = requested->getChannelCount() * requested->getBytesPerSample();
  streamFormat = requested;
  PaStream* opened = nullptr;
  PaError error = portAudio->openStream(&opened, nullptr, &parameters, requested->getSampleRate(),
                                        paFramesPerBufferUnspecified, paClipOff, &streamCallback, this);
  if (error != paNoError) fail(error);
  stream = opened;
  openFlag = true;
}

void CAudioOutDevice::close() {
  if (!openFlag.load()) return;
  if (state.load() == AudioStreamRunning) stop();
  CMutexLock lock(stateLock);
  if (stream) {
    PaError error = portAudio->closeStream(stream);
    if (error != paNoError) fail(error);
  }
  stream = nullptr;
  streamFormat = nullptr;
  format = nullptr;
  openFlag = false;
}

void CAudioOutDevice::start() {
  CMutexLock lock(stateLock);
  if (state.load() == AudioStreamRunning || !stream) return;
  int32_t previous = state.load();
  int64_t previousUnderruns = underruns.load();
  double previousRunStart = runStart;
  underruns = 0;
  runStart = portAudio->getStreamTime(stream);
  // The callback counts underruns from the first block on; a failed start
  // leaves the device as it was.
  state = AudioStreamRunning;
  PaError error = portAudio->startStream(stream);
  if (error != paNoError) {
    state = previous;
    underruns = previousUnderruns;
    runStart = previousRunStart;
    fail(error);
  }
}

void CAudioOutDevice::pause() {
  CMutexLock lock(stateLock);
  if (state.load() == AudioStreamPaused) return;
  if (!stream) fail(paBadStreamPtr);
  double reached = timeLocked();
  PaError error = portAudio->abortStream(stream);
  if (error != paNoError && error != paStreamIsStopped) fail(error);
  accumulatedTime = reached;
  state = AudioStreamPaused;
}

void CAudioOutDevice::stop() {
  P<CBufferedIOStream> dropped;
  {
    CMutexLock lock(stateLock);
    if (state.load() == AudioStreamStopped) return;
    // A paused stream was aborted already.
    if (state.load() == AudioStreamRunning && stream) {
      PaError error = portAudio->stopStream(stream);
      if (error != paNoError) fail(error);
    }
    accumulatedTime = 0.0;
    state = AudioStreamStopped;
    // The queue is swapped for an empty one under the lock and released
    // after it, so the callback never waits while blocks are freed.
    P<CBufferedIOStream> empty = createBufferedIOStream(memoryManager.get());
    CMutexLock queueGuard(queueLock);
    dropped = queue;
    queue = empty;
  }
}

double CAudioOutDevice::getTime() {
  CMutexLock lock(stateLock);
  return timeLocked();
}

double CAudioOutDevice::timeLocked() {
  if (state.load() != AudioStreamRunning || !stream || !format) return accumulatedTime;
  double played = portAudio->getStreamTime(stream) - runStart + accumulatedTime;
  return played - static_cast<double>(underruns.load()) / format->getSampleRate();
}

int64_t CAudioOutDevice::getQueuedByteCount() {
  CMutexLock lock(queueLock);
  return queue->getSize();
}

void CAudioOutDevice::writeSamples(const void* bytes, int32_t count) {
  if (count < 0 || (count > 0 && !bytes))
    throw CInvalidArgError(String::fromLiteral("count"), String::fromLiteral("CAudioOutDevice::writeSamples"));
  if (count == 0) return;
  P<IMemoryBlock> block = memoryManager->getBlock(count);
  std::memcpy(block->getData(), bytes, static_cast<size_t>(count));
  CMutexLock lock(queueLock);
  queue->appendBlock(block.get());
}

int CAudioOutDevice::streamCallback(const void*, void* output, unsigned long frameCount,
                                    const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* userData) {
  return static_cast<CAudioOutDevice*>(userData)->fill(static_cast<uint8_t*>(output), frameCount);
}

int CAudioOutDevice::fill(uint8_t* output, unsigned long frameCount) noexcept {
  // Nothing here allocates; the only lock is the queue lock, which others
  // hold for a few pointer moves.
  bool locked = false;
  try {
    queueLock->lock();
    locked = true;
    int64_t wanted = static_cast<int64_t>(frameCount) * bytesPerFrame;
    int32_t n = wanted > 0x7fffffff ? 0x7fffffff : static_cast<int32_t>(wanted);
    std::memset(output, 0, static_cast<size_t>(n));
    if (state.load() == AudioStreamRunning && bytesPerFrame > 0) {
      if (queue->getSize() == 0) {
        underruns += static_cast<int64_t>(frameCount);
      } else {
        int32_t got = queue->read(output, n);
        if (got < n) underruns += (n - got) / bytesPerFrame;
        double factor = volume.load(std::memory_order_relaxed);
        if (factor != 1.0 && streamFormat) scaleSamples(output, static_cast<uint32_t>(got), *streamFormat, factor);
      }
    }
  } catch (...) {
    // Nothing in the fill throws for a valid count; should it, the block
    // stays as far as it got and the stream goes on.
  }
  if (locked) queueLock->unlock();
  return paContinue;
}

} // namespace veko::media::win32
