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
  bool hasThread() const { return threadRunning.load(); }
  // How long past the source's end a device without progress may keep
  // the player waiting.
  void setProgressTimeout(std::chrono::milliseconds timeout) { progressTimeout = timeout; }
  // The message of the last failure of the playback thread, empty for none.
  veko::String getThreadError();

private:
  void init(veko::media::IAudioOutDevice* device);
  void run();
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

  std::mutex threadMutex;
  std::condition_variable threadEndedCondition;
  std::atomic<bool> threadRunning{false};
  std::thread thread;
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
