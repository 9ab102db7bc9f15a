#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "qmx2/convert/CSampleRateConverter.h"
#include "qmx2/sources/IAudioSource.h"
#include "qmx2/tracks/ITrackCommand.h"
#include "trackwright.h"
#include "veko/base/CObject.h"
#include "veko/media/CAudioFormat.h"
#include "veko/media/IAudioOutDevice.h"
#include "veko/sync/IMutex.h"
#include "veko/uri/IURI.h"

namespace trackwright {

enum PlayerState : int32_t { PlayerPlaying = 0, PlayerPaused = 1, PlayerStopped = 2 };

using PlayerCallback = TRACKWRIGHT_PlayerCallback;

// Plays one audio source through an output device, fed from a playback
// thread of its own that reports (duration, position, state) to the host.
// Host callbacks never run under the player lock. A source in another
// format than the device's goes through a sample-rate converter. Playback
// ends when the device's clock passes the source's end, or, for a device
// whose clock does not move (a null device that reports no progress),
// once the wall clock has played the rest of the source and a time-out.
// Play never waits for a playback thread that is still on its way out (in
// its last reports, or held inside a source call after a stop that timed
// out): that thread starts the next run itself as it leaves, so a host
// that plays again from the report ending a run hears it at once.
class CPlayer : public veko::CObject {
public:
  static constexpr int32_t UriRefillThreshold = 1048576;
  static constexpr int32_t StopTimeoutMs = 10000;
  static constexpr int32_t ProgressTimeoutMs = 5000;

  // A null device means the system's default output (or its null device).
  CPlayer(veko::IURI* uri, veko::media::IAudioOutDevice* device = nullptr);
  CPlayer(qmx2::common::IAudioSource* source, veko::media::IAudioOutDevice* device = nullptr);
  ~CPlayer() override;

  void play();
  void pause();
  void seek(double seconds);
  void seekToPercentage(double fraction);
  void stop();
  void setCallback(PlayerCallback function);
  void setVolume(double volume);
  double getVolume();
  // Hands a track command to a track-list source; other sources ignore it.
  void processCommand(qmx2::common::ITrackCommand* command);

  int32_t getState() const { return state.load(); }
  double getDuration() const { return duration; }
  double getStartPosition() const { return startPosition.load(); }
  int32_t getRefillThreshold() const { return refillThreshold; }
  bool hasThread() const { return phase.load() != ThreadNone; }
  // How long past the source's end a device without progress may keep
  // the player waiting. For tests, which shorten it; the program keeps
  // ProgressTimeoutMs.
  void setProgressTimeout(std::chrono::milliseconds timeout) { progressTimeout = timeout; }
  // The message of the last failure of the playback thread, empty for none.
  veko::String getThreadError();

private:
  // Where the playback thread stands: none; in its loop, where it uses
  // device and source; past it, making its last report.
  enum ThreadPhase : int32_t { ThreadNone, ThreadLooping, ThreadEnding };

  void init(veko::media::IAudioOutDevice* device);
  // Opens and starts device and source at startPosition; under the lock.
  void startRun();
  // With a playback thread still there, asks it for the next run; false
  // when there is none.
  bool requestRestart();
  void run();
  // The refill and idle loop, up to a run that ends without a next one.
  void loop();
  // One refill, or the idle passes and the end check; then the report.
  void step(bool& silenceQueued);
  // Under the lock: ends the run, or starts the next one when a play came
  // in meanwhile; true when the loop is left.
  bool leaveLoop(bool& silenceQueued);
  // Under the lock, on the playback thread; a failure stops the player.
  void startRequestedRun();
  // A failure of the playback thread: kept, and the player stopped.
  void keepThreadError(const veko::String& message);
  bool isPlaybackThread() const { return std::this_thread::get_id() == playbackThreadId.load(); }
  void report(int32_t s);
  void call(double position, int32_t s);
  void finish();
  bool passedEnd();
  // The device's position in the source, within 0 and the duration.
  double position();
  void startWallClock();
  void stopWallClock();

  veko::P<veko::IURI> uri;
  int32_t refillThreshold = 0;
  std::atomic<double> startPosition{0.0};
  double duration = 0.0;
  std::atomic<bool> seekPending{false};
  std::atomic<int32_t> state{PlayerStopped};
  veko::P<qmx2::common::IAudioSource> source;
  veko::P<veko::media::IAudioOutDevice> device;
  veko::P<veko::media::CAudioFormat> deviceFormat;
  // Null when the source already delivers the device format.
  veko::P<qmx2::samplerateconverter::CSampleRateConverter> converter;
  veko::P<veko::IMutex> lock;
  std::atomic<PlayerCallback> callback{nullptr};

  // Guards phase and restartRequested; the condition tells of their
  // changes and of a stop.
  std::mutex threadMutex;
  std::condition_variable threadEndedCondition;
  std::atomic<int32_t> phase{ThreadNone};
  // A play while the thread was on its way out.
  bool restartRequested = false;
  std::thread thread;
  std::atomic<std::thread::id> playbackThreadId{};
  veko::String threadError;

  // Wall-clock time played since the last start (pauses left out), and
  // when the device's clock last moved; under the player lock.
  using Clock = std::chrono::steady_clock;
  std::chrono::milliseconds progressTimeout{ProgressTimeoutMs};
  Clock::duration playedBefore{};
  Clock::time_point playingSince{};
  bool wallClockRunning = false;
  double lastDeviceTime = 0.0;
  Clock::time_point lastProgress{};
};

} // namespace trackwright
