#include "veko/media/win32/CAudioInDevice.h"

#include "veko/errors/CException.h"
#include "veko/media/CAudioFormat.h"
#include "veko/media/CVolumeInfo.h"
#include "veko/media/Samples.h"
#include "veko/sync/IMutex.h"

namespace veko::media::win32 {

// One immutable generation of the listener list.
class CAudioInDevice::CListeners : public CObject {
public:
  CListeners() = default;
  explicit CListeners(Entries e) : entries(std::move(e)) {}
  const Entries entries{};
};

namespace {

bool isMonitorSource(const String& name) { return name.startsWith(String::fromLiteral("Monitor of ")); }

} // namespace

String CAudioInDevice::loopbackName(const String& name) {
  CharPosition paren = name.find(String::fromLiteral("("));
  if (paren.isNone()) return name;
  if (paren.index == 0) return String::fromLiteral("Speakers (Loopback)");
  return name.substring(0, paren.index).trim(' ') + " (Loopback)";
}

CAudioInDevice::CAudioInDevice(const P<IPortAudio>& pa, const PaDeviceInfo* d, int32_t i)
    : CPortAudioDevice(pa, d, i, false),
      callbackLock(createMutex()),
      listeners(makeP<CListeners>()) {
  if (isMonitorSource(getName())) {
    loopback = true;
    setName(loopbackName(getName()));
  }
}

CAudioInDevice::~CAudioInDevice() {
  // The callback points at this object: the stream ends before it goes.
  if (stream) {
    portAudio->abortStream(stream);
    portAudio->closeStream(stream);
    stream = nullptr;
  }
}

bool CAudioInDevice::isOpen() {
  CMutexLock lock(stateLock);
  if (!stream) return false;
  PaError active = portAudio->isStreamActive(stream);
  if (active < 0) fail(active);
  return active == 1;
}

void CAudioInDevice::open(CAudioFormat* requested) {
  if (isOpen()) return;
  if (!requested) throw CInvalidArgError(String::fromLiteral("format"), String::fromLiteral("CAudioInDevice::open"));
  CMutexLock lock(stateLock);
  // A stream that a refusing listener ended is closed before a new one opens.
  if (stream) closeStreamLocked();
  format = requested;
  PaStreamParameters parameters = streamParameters(*requested, device->defaultLowInputLatency);
  bytesPerFrame = requested->getChannelCount() * requested->getBytesPerSample();
  streamFormat = requested;
  PaStream* opened = nullptr;
  PaError error = portAudio->openStream(&opened, &parameters, nullptr, requested->getSampleRate(),
                                        static_cast<unsigned long>(framesPerBuffer), paClipOff, &streamCallback, this);
  if (error != paNoError) fail(error);
  // Later opens ask for one millisecond of frames.
  framesPerBuffer = requested->getSampleRate() / 1000;
  error = portAudio->startStream(opened);
  if (error != paNoError) {
    // The stream that could not start is not kept half open.
    portAudio->closeStream(opened);
    fail(error);
  }
  stream = opened;
}

void CAudioInDevice::closeStreamLocked() {
  PaError stopped = portAudio->isStreamStopped(stream);
  if (stopped < 0) fail(stopped);
  if (stopped == 0) {
    PaError error = portAudio->stopStream(stream);
    if (error < 0) fail(error);
  }
  PaError error = portAudio->closeStream(stream);
  if (error != paNoError) fail(error);
  stream = nullptr;
}

void CAudioInDevice::close() {
  if (state.load() != AudioStreamStopped) stop();
  CMutexLock lock(stateLock);
  if (stream) closeStreamLocked();
  streamFormat = nullptr;
  format = nullptr;
}

void CAudioInDevice::start() {
  CMutexLock lock(stateLock);
  if (state.load() == AudioStreamRunning) return;
  runStart = stream ? portAudio->getStreamTime(stream) : 0.0;
  state = AudioStreamRunning;
}

void CAudioInDevice::pause() {
  CMutexLock lock(stateLock);
  if (state.load() != AudioStreamRunning) return;
  accumulatedTime = timeLocked();
  state = AudioStreamPaused;
}

void CAudioInDevice::stop() {
  CMutexLock lock(stateLock);
  applyStop();
}

void CAudioInDevice::applyStop() {
  // Both fields are atomic: the callback stops the device this way without
  // the state lock, which a closing thread may hold while PortAudio waits
  // for the callback to return.
  accumulatedTime = 0.0;
  state = AudioStreamStopped;
}

double CAudioInDevice::getTime() {
  CMutexLock lock(stateLock);
  return timeLocked();
}

double CAudioInDevice::timeLocked() {
  if (state.load() != AudioStreamRunning || !stream) return accumulatedTime.load();
  return portAudio->getStreamTime(stream) - runStart + accumulatedTime.load();
}

void CAudioInDevice::addListener(IAudioInDeviceListener* listener) {
  if (!listener) return;
  // The callback lock waits for a walk on another thread to end, so a
  // removed listener is never called once removeListener has returned.
  CMutexLock lock(callbackLock);
  Entries entries = listeners->entries;
  entries.emplace_back(listener, false);
  listeners = makeP<CListeners>(std::move(entries));
}

void CAudioInDevice::addListenerOwned(IAudioInDeviceListener* listener) {
  if (!listener) return;
  // The callback lock waits for a walk on another thread to end, so a
  // removed listener is never called once removeListener has returned.
  CMutexLock lock(callbackLock);
  Entries entries = listeners->entries;
  entries.emplace_back(listener, true);
  listeners = makeP<CListeners>(std::move(entries));
}

bool CAudioInDevice::removeListener(IAudioInDeviceListener* listener) {
  // The callback lock waits for a walk on another thread to end, so a
  // removed listener is never called once removeListener has returned.
  CMutexLock lock(callbackLock);
  Entries entries = listeners->entries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->get() == listener) {
      entries.erase(it);
      listeners = makeP<CListeners>(std::move(entries));
      return true;
    }
  }
  return false;
}

int CAudioInDevice::streamCallback(const void* input, void*, unsigned long frameCount,
                                   const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* userData) {
  // The volume is applied to PortAudio's own input buffer in place.
  return static_cast<CAudioInDevice*>(userData)->deliver(static_cast<uint8_t*>(const_cast<void*>(input)), frameCount);
}

int CAudioInDevice::deliver(uint8_t* input, unsigned long frameCount) noexcept {
  bool locked = false;
  bool refused = false;
  try {
    callbackLock->lock();
    locked = true;
    int64_t wanted = static_cast<int64_t>(frameCount) * bytesPerFrame;
    int32_t n = wanted > 0x7fffffff ? 0x7fffffff : static_cast<int32_t>(wanted);
    if (!input) n = 0;
    // A snapshot: listeners may edit the list while they are called.
    P<CListeners> current = listeners;
    int32_t now = state.load();
    if (now != AudioStreamStopped) {
      double factor = volume.load(std::memory_order_relaxed);
      if (factor != 1.0 && streamFormat && n > 0) scaleSamples(input, static_cast<uint32_t>(n), *streamFormat, factor);
      for (const auto& entry : current->entries) {
        bool more = now == AudioStreamPaused ? entry->onSamples(nullptr, 0) : entry->onSamples(input, n);
        if (!more) {
          refused = true;
          break;
        }
      }
    }
    if (!refused && streamFormat) {
      double left = 0.0;
      double right = 0.0;
      CVolumeInfo* report = nullptr;
      if (measurePeaks(input, n, *streamFormat, left, right)) report = CVolumeInfo::recycle(levels, left, right);
      for (const auto& entry : current->entries) entry->onVolume(report);
    }
  } catch (...) {
    // A listener's exception must not cross PortAudio: it ends the
    // recording as a refusal does.
    refused = true;
  }
  if (locked) callbackLock->unlock();
  if (refused) {
    // Outside the callback lock and without the state lock: see applyStop.
    applyStop();
    return paAbort;
  }
  return paContinue;
}

} // namespace veko::media::win32
