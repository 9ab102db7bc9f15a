#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "qmx2/tracks/ITrack.h"
#include "qmx2/tracks/ITracklist.h"
#include "veko/base/CObject.h"
#include "veko/sync/IMutex.h"
#include "veko/sync/ISignal.h"
#include "veko/threads/IThread.h"

namespace qmx2::common {

// One track's place on the time line, in frames: 64 bits, as 2^32 frames
// are only 27 hours at 44.1 kHz.
struct TracklistEntry {
  int64_t startFrame = 0;
  int64_t endFrame = 0;
  veko::P<ITrack> track;
};

// The base of the framework's track lists. Tracks sit on a time line of
// frames (a frame lasts numerator / denominator seconds) in lanes of
// entries that do not overlap; one cursor per lane follows the position
// the derived list reports, so the list knows which tracks play now, opens
// them as they start and closes them when they end. With
// threadIndependentOpen a command thread of the list's own opens the
// tracks due within the next five seconds and closes ended ones, so slow
// opens do not hold up the thread that mixes.
class CTracklist : public veko::CObject, public virtual ITracklist {
public:
  CTracklist(bool threadIndependentOpen, int32_t framerateNumerator, int32_t framerateDenominator, double startTime,
             int32_t sortIndex);
  ~CTracklist() override;
  CTracklist(const CTracklist&) = delete;
  CTracklist& operator=(const CTracklist&) = delete;

  void addTrack(ITrack* track) override;
  bool advance() override;
  double getCurrentTime() override;
  veko::String toXml() override;

  virtual double getDuration();
  virtual int32_t getSortIndex();
  virtual double getStartTime();
  // Combines the tracks that play now; answers the frames it produced.
  virtual int32_t mixFrame(std::vector<TracklistEntry>& active) = 0;
  // The smallest fill among the tracks playing now, 100 when none plays.
  virtual int32_t getBufferStatus();
  // A seek moves the list and reaches the tracks playing at the target;
  // every other command goes to every track.
  virtual void processCommand(ITrackCommand* command);
  virtual int32_t getLaneCount();
  // The derived list's position in milliseconds.
  virtual int64_t getCurrentTimeMs() = 0;

  // Frames of this list's time base: trunc(seconds x den / num), held
  // within 0 to 2^62.
  int64_t frameOfTime(double seconds) const;
  // The tracks of every lane, lanes in order.
  std::vector<veko::P<ITrack>> getAllTracks() const;

protected:
  // Empties the active list, puts every cursor on its lane's first entry
  // and closes every track.
  void rewind();

private:
  struct QueuedCommand {
    bool open;
    // The lanes keep the track alive.
    ITrack* track;
  };

  void updateActiveEntries();
  void catchUpAfterSeek();
  void closeEntryTrack(const TracklistEntry& entry);
  void prefetch(int64_t limitFrame);
  void queueTrackCommand(bool open, ITrack* track);
  void commandThreadProc();
  void startCommandThread();

  int32_t framerateNumerator;
  int32_t framerateDenominator;
  int32_t sortIndex;
  bool threadIndependentOpen;
  int64_t maxFrame = 0;
  int64_t currentFrame = 0;
  double startTime;
  std::vector<size_t> cursors;
  std::vector<std::vector<TracklistEntry>> lanes;
  veko::P<veko::IMutex> queueLock;
  std::deque<QueuedCommand> commandQueue;
  veko::P<veko::IMutex> tracksLock;
  std::vector<TracklistEntry> activeEntries;
  veko::P<veko::IThread> commandThread;
  std::atomic<bool> stopFlag{true};
  // Wakes the idle command thread at once when the list goes.
  veko::P<veko::ISignal> stopSignal;
};

} // namespace qmx2::common
