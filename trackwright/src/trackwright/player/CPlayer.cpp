#include "trackwright/player/CPlayer.h"

#include <algorithm>
#include <chrono>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/plugin/IPluginHandler.h"
#include "trackwright/app/CApp.h"
#include "trackwright/editor/CTracklistAudioSource.h"
#include "trackwright/frame/ExportFrame.h"
#include "veko/errors/CException.h"
#include "veko/media/ISystem.h"
#include "veko/uri/CURI.h"

namespace trackwright {

namespace {

veko::CError error(const char* text) { return veko::CError(veko::String::fromLatin1(text)); }

// Runs work on the playback thread: a failure is logged and its message
// handed to keep; nothing leaves.
template <class Work, class Keep>
void keepingFailures(Work&& work, Keep&& keep) noexcept {
  try {
    work();
  } catch (const veko::CException& e) {
    recordException(e);
    keep(e.getMessage());
  } catch (const std::exception& e) {
    recordStdException(e);
    keep(veko::String::fromCharsCopy(e.what() ? e.what() : "unknown std::exception"));
  } catch (...) {
    recordUnknown();
    keep(veko::String::fromLatin1("unknown error"));
  }
}

} // namespace

CPlayer::CPlayer(veko::IURI* uri, veko::media::IAudioOutDevice* device)
    : uri(uri ? veko::CURI::create(*uri) : nullptr), lock(veko::createMutex()) {
  init(device);
}

CPlayer::CPlayer(qmx2::common::IAudioSource* source, veko::media::IAudioOutDevice* device)
    : source(source), lock(veko::createMutex()) {
  init(device);
}

CPlayer::~CPlayer() {
  try {
    stop();
  } catch (...) {
    // A thread that did not end in time still ends by itself; wait below.
  }
  {
    std::unique_lock<std::mutex> wait(threadMutex);
    restartRequested = false;
    threadEndedCondition.wait(wait, [this] { return phase.load() == ThreadNone; });
  }
  if (thread.joinable()) thread.join();
}

void CPlayer::init(veko::media::IAudioOutDevice* given) {
  device = given;
  if (!device) device = veko::media::getAudioSystem()->getDefaultOutputDevice(true);
  if (!device) throw error("CPlayer::init could not open audio device");
  converter = nullptr;
  if (source) {
    deviceFormat = device->findBestFormat(source->getSampleRate(), source->getBytesPerSample(),
                                          source->getChannelCount());
    if (!deviceFormat) throw error("CPlayer::init could not find format for audio device");
    refillThreshold = deviceFormat->getChannelCount() * deviceFormat->getBytesPerSample() *
                      deviceFormat->getSampleRate() * 2;
    if (deviceFormat->getSampleRate() != source->getSampleRate() ||
        deviceFormat->getBytesPerSample() != source->getBytesPerSample() ||
        deviceFormat->getChannelCount() != source->getChannelCount())
      converter = veko::makeP<qmx2::samplerateconverter::CSampleRateConverter>(
          source->getSampleRate(), source->getChannelCount(), source->getBytesPerSample(),
          deviceFormat->getSampleRate(), deviceFormat->getChannelCount(), deviceFormat->getBytesPerSample(), nullptr,
          false);
  } else {
    refillThreshold = UriRefillThreshold;
    deviceFormat = device->findBestFormat(44100, 2, 2);
    if (!deviceFormat) throw error("CPlayer::init could not find format for audio device");
    veko::P<CApp> app = currentApp();
    veko::P<qmx2::common::IPluginHandler> handler = app ? app->getReadPluginHandler() : nullptr;
    if (handler && uri)
      source = handler->openAudioSourceDefault(uri.get(), deviceFormat->getSampleRate(),
                                               deviceFormat->getChannelCount(), deviceFormat->getBytesPerSample(),
                                               true);
  }
  if (!source) throw error("CPlayer::init could not open source");
  if (!source->isOpened()) source->open();
  duration = source->getDuration();
  source->close();
}

void CPlayer::call(double position, int32_t s) {
  if (PlayerCallback function = callback.load()) function(duration, position, s);
}

double CPlayer::position() {
  // Some devices report times before their start (ALSA's null device).
  return std::clamp(device->getTime() + startPosition.load(), 0.0, std::max(duration, 0.0));
}

void CPlayer::report(int32_t s) {
  if (seekPending.load()) return;
  call(state.load() == PlayerStopped ? 0.0 : position(), s);
}

void CPlayer::startWallClock() {
  playingSince = Clock::now();
  lastProgress = playingSince;
  lastDeviceTime = device->getTime();
  wallClockRunning = true;
}

void CPlayer::stopWallClock() {
  if (wallClockRunning) playedBefore += Clock::now() - playingSince;
  wallClockRunning = false;
}

void CPlayer::play() {
  if (state.load() != PlayerStopped || requestRestart()) return;
  veko::CMutexLock guard(lock);
  // A play on another thread may have come first.
  if (state.load() != PlayerStopped || requestRestart()) return;
  startRun();
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> hold(threadMutex);
  phase = ThreadLooping;
  thread = std::thread([this] {
    playbackThreadId = std::this_thread::get_id();
    run();
  });
}

bool CPlayer::requestRestart() {
  std::lock_guard<std::mutex> guard(threadMutex);
  if (phase.load() == ThreadNone) return false;
  // The old thread may be held inside a source call, holding the lock: it
  // starts the next run as it leaves, and the caller does not wait.
  restartRequested = true;
  threadEndedCondition.notify_all();
  return true;
}

void CPlayer::startRun() {
  if (device->getStreamState() == 1) {
    state = PlayerPlaying;
    return;
  }
  if (!device->isOpen()) device->open(deviceFormat.get());
  if (!source->isOpened()) source->open();
  source->skipToTime(startPosition.load());
  if (converter) converter->restartAt(startPosition.load());
  seekPending = false;
  device->start();
  playedBefore = {};
  startWallClock();
  // Only now: a start that failed leaves the player stopped, so Play works
  // again.
  state = PlayerPlaying;
}

bool CPlayer::passedEnd() {
  double time = device->getTime();
  if (time + startPosition.load() > duration) return true;
  if (state.load() != PlayerPlaying || !wallClockRunning) return false;
  Clock::time_point now = Clock::now();
  if (time != lastDeviceTime) {
    lastDeviceTime = time;
    lastProgress = now;
  }
  // A device that plays, however slowly, is waited for; one whose clock
  // stands still ends once the rest of the source and the time-out have
  // passed on the wall clock.
  auto rest = std::chrono::duration<double>(std::max(duration - startPosition.load(), 0.0));
  return now - lastProgress > progressTimeout &&
         playedBefore + (now - playingSince) > std::chrono::duration_cast<Clock::duration>(rest) + progressTimeout;
}

void CPlayer::run() {
  for (;;) {
    loop();
    // The last report of the run; a play made from it, or while it runs,
    // starts the next run on this thread.
    if (!seekPending.load()) call(0.0, PlayerStopped);
    veko::CMutexLock guard(lock);
    {
      std::lock_guard<std::mutex> hold(threadMutex);
      if (!restartRequested) {
        phase = ThreadNone;
        threadEndedCondition.notify_all();
        return;
      }
      restartRequested = false;
      phase = ThreadLooping;
    }
    startRequestedRun();
  }
}

void CPlayer::loop() {
  bool silenceQueued = false;
  for (;;) {
    keepingFailures([&] { step(silenceQueued); }, [this](const veko::String& message) { keepThreadError(message); });
    if (state.load() != PlayerStopped) continue;
    veko::CMutexLock guard(lock);
    if (leaveLoop(silenceQueued)) return;
  }
}

void CPlayer::step(bool& silenceQueued) {
  bool refilled = false;
  {
    veko::CMutexLock guard(lock);
    if (state.load() == PlayerPlaying && source->isOpened() && device->isOpen() &&
        device->getQueuedByteCount() < static_cast<int64_t>(refillThreshold)) {
      // Past the end with the silence queued there is nothing to refill:
      // the idle passes below keep the reports at their pace. A player of a
      // URI gets here for most of its last second, as the silence is less
      // than its threshold.
      if (!source->isEOF()) {
        refilled = true;
        veko::P<qmx2::audio::IAudioChunk> chunk = source->getNextAudioChunk();
        if (chunk && converter)
          chunk = converter->convertChunk(static_cast<const uint8_t*>(chunk->getData()), chunk->getSize(), -1);
        if (chunk) {
          device->writeSamples(chunk->getData(), chunk->getSize());
        } else if (!source->isEOF()) {
          throw error("CPlayer: source return Chunk=NULL but is not EOF");
        }
      } else if (!silenceQueued) {
        std::vector<uint8_t> silence(static_cast<size_t>(deviceFormat->getSampleRate()) *
                                     deviceFormat->getBytesPerSample() * deviceFormat->getChannelCount() * 5);
        device->writeSamples(silence.data(), static_cast<int32_t>(silence.size()));
        silenceQueued = true;
        refilled = true;
      }
      if (state.load() != PlayerStopped && passedEnd()) finish();
    }
  }
  if (!refilled) {
    for (int pass = 0; pass < 5; ++pass) {
      report(state.load());
      std::unique_lock<std::mutex> wait(threadMutex);
      // Woken early by stop and play, so neither waits out a pass.
      threadEndedCondition.wait_for(wait, std::chrono::milliseconds(100),
                                    [this] { return state.load() == PlayerStopped; });
      wait.unlock();
      veko::CMutexLock guard(lock);
      if (!(device->isOpen() && source->isOpened())) break;
    }
    veko::CMutexLock guard(lock);
    if (state.load() != PlayerStopped && passedEnd()) finish();
  }
  // A refill that ended the run reports it too: a host may play again from
  // that report.
  if (refilled || state.load() != PlayerStopped) report(state.load());
}

void CPlayer::keepThreadError(const veko::String& message) {
  std::lock_guard<std::mutex> guard(threadMutex);
  threadError = message;
  state = PlayerStopped;
}

bool CPlayer::leaveLoop(bool& silenceQueued) {
  // The thread releases device and source itself, also after an error or
  // after a stop that gave up waiting for it, so that the next run starts
  // afresh. A failure to release them is only logged: the run is over.
  keepingFailures([this] { finish(); }, [](const veko::String&) {});
  {
    std::lock_guard<std::mutex> guard(threadMutex);
    if (!restartRequested) {
      phase = ThreadEnding;
      threadEndedCondition.notify_all();
      return true;
    }
    restartRequested = false;
  }
  // A start that fails stops the player again, and the loop comes back.
  startRequestedRun();
  silenceQueued = false;
  return false;
}

void CPlayer::startRequestedRun() {
  keepingFailures([this] { startRun(); }, [this](const veko::String& message) { keepThreadError(message); });
}

veko::String CPlayer::getThreadError() {
  std::lock_guard<std::mutex> guard(threadMutex);
  return threadError;
}

void CPlayer::pause() {
  if (device->getStreamState() == 1) {
    state = PlayerPaused;
    report(PlayerPaused);
    device->pause();
    veko::CMutexLock guard(lock);
    stopWallClock();
    return;
  }
  state = PlayerPlaying;
  if (seekPending.load() || phase.load() != ThreadLooping) {
    // A pending seek restarts at the stored position; a stopped device
    // (before the first play, after the end) starts a new thread, where the
    // original started the device with nothing to feed it.
    if (seekPending.load()) call(startPosition.load(), PlayerPlaying);
    stop();
    play();
    return;
  }
  report(PlayerPlaying);
  device->start();
  veko::CMutexLock guard(lock);
  startWallClock();
}

void CPlayer::seek(double seconds) {
  double target = std::clamp(seconds, 0.0, std::max(duration, 0.0));
  {
    veko::CMutexLock guard(lock);
    startPosition = target;
    seekPending = true;
  }
  call(target, state.load());
  if (device->getStreamState() == 1) {
    stop();
    play();
  }
}

void CPlayer::processCommand(qmx2::common::ITrackCommand* command) {
  if (!command) return;
  // Under the player lock: the playback thread reads the source under it.
  veko::CMutexLock guard(lock);
  if (auto* list = dynamic_cast<CTracklistAudioSource*>(source.get())) list->sendCommand(command);
}

void CPlayer::seekToPercentage(double fraction) {
  if (duration <= 0.0) return;
  seek(std::clamp(fraction, 0.0, 1.0) * duration);
}

void CPlayer::stop() {
  std::unique_lock<std::mutex> wait(threadMutex);
  // A stop also cancels a play that waits for the old thread to leave.
  restartRequested = false;
  // After a stop that timed out, a later stop returns at once.
  if (state.load() == PlayerStopped) return;
  state = PlayerStopped;
  threadEndedCondition.notify_all();
  // From a host callback on the playback thread, which cannot wait for
  // itself: the thread leaves its loop, releasing device and source, once
  // the callback returns.
  if (isPlaybackThread()) return;
  if (!threadEndedCondition.wait_for(wait, std::chrono::milliseconds(StopTimeoutMs), [this] {
        return phase.load() == ThreadNone || state.load() != PlayerStopped;
      }))
    throw error("playerthread could not be stopped in 10seconds");
  // A play on another thread took over meanwhile.
  if (state.load() != PlayerStopped) return;
  wait.unlock();
  veko::CMutexLock guard(lock);
  finish();
}

void CPlayer::finish() {
  if (device->getStreamState() != 0) device->stop();
  if (source->isOpened()) source->close();
  state = PlayerStopped;
  if (device->isOpen()) device->close();
}

void CPlayer::setCallback(PlayerCallback function) { callback = function; }

void CPlayer::setVolume(double volume) { device->setVolume(volume); }

double CPlayer::getVolume() { return device ? device->getVolume() : 1.0; }

} // namespace trackwright
