/*
 * Places tracks on a frame time line and plays them step by step. addTrack sorts entries into
 * lanes; each advance takes the position from the derived list, moves the lane cursors, opens and
 * closes tracks to match and hands the active entries to mixFrame. A seek enters through
 * processCommand and works on the same cursors and active list. tracksLock covers these steps,
 * queueLock the queue shared with the command thread; where both are held, tracksLock is taken
 * first. Playback moves cursors forward only, so going back needs rewind.
 */
#include "qmx2/tracks/CTracklist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <tinyxml.h>

#include "qmx2/tracks/BindThreadMethod.h"
#include "qmx2/tracks/COpenThreadIndependentCommand.h"
#include "qmx2/tracks/CSkipToTimeCommand.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"

namespace qmx2::common {

namespace {

// Truncated toward zero; out-of-range values are held at the ends instead
// of giving an undefined conversion.
int64_t toFrame(double frames) {
  constexpr double Most = 4611686018427387904.0; // 2^62
  // Written as a negation so that NaN gives 0 as well.
  if (!(frames > 0.0)) return 0;
  if (frames >= Most) return static_cast<int64_t>(Most);
  return static_cast<int64_t>(frames);
}

std::string formatInt(int32_t value) { return std::to_string(value); }

// %g keeps six significant digits: 1234.5678 becomes 1234.57.
std::string formatDouble(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Idle wait between rounds of the command thread: ten steps of 100 ms.
constexpr int IdleSteps = 10;
constexpr int IdleStepMs = 100;

} // namespace

CTracklist::CTracklist(bool independent, int32_t numerator, int32_t denominator, double start, int32_t sort)
    : framerateNumerator(numerator), framerateDenominator(denominator), sortIndex(sort),
      threadIndependentOpen(independent), startTime(start), queueLock(veko::createMutex()),
      tracksLock(veko::createMutex()), stopSignal(veko::createSignal()) {}

CTracklist::~CTracklist() {
  // The flag is set before the signal so that the woken thread finds it. The join has to come
  // before the lanes go, because queued items point to tracks without owning them.
  stopFlag = true;
  stopSignal->set();
  if (commandThread) {
    // The thread works through what is queued, then sees the flag.
    commandThread->join(0);
    commandThread = nullptr;
  }
  try {
    rewind();
  } catch (...) {
    // A track that fails to close must not end the process from a destructor.
  }
  commandQueue.clear();
}

// With 1001 / 30000 as the frame length, 1 second gives 30000 / 1001 = 29.97, so frame 29.
int64_t CTracklist::frameOfTime(double seconds) const {
  return toFrame(seconds * framerateDenominator / framerateNumerator);
}

// Puts the entry into the first lane with a fitting gap and opens a new lane when none has one.
void CTracklist::addTrack(ITrack* track) {
  TracklistEntry entry;
  entry.startFrame = frameOfTime(track->getStartTime());
  entry.endFrame = frameOfTime(track->getStartTime() + track->getDuration());
  entry.track = track;
  maxFrame = std::max(maxFrame, entry.endFrame);

  bool placed = false;
  for (auto& lane : lanes) {
    // The comparisons are strict because an entry still plays on its end frame: 0 to 10 and 10 to
    // 20 would both be due at frame 10, so they need separate lanes.
    if (entry.endFrame < lane.front().startFrame) {
      lane.insert(lane.begin(), entry);
    } else if (lane.back().endFrame < entry.startFrame) {
      lane.push_back(entry);
    } else if (lane.size() >= 2 && lane[0].endFrame < entry.startFrame && entry.endFrame < lane[1].startFrame) {
      // Of the inner gaps only the one after the first entry is tried: between 0 to 10 and 20 to
      // 30, an entry of 12 to 18 fits. A gap further along is not used, and the search moves on to
      // the next lane.
      lane.insert(lane.begin() + 1, entry);
    } else {
      continue;
    }
    placed = true;
    break;
  }
  if (!placed) lanes.push_back({entry});
  // An insert can shift the indexes within a lane, so every cursor starts again at the first
  // entry.
  cursors.assign(lanes.size(), 0);
}

void CTracklist::startCommandThread() {
  // Must be cleared before the thread exists, as its loop ends at once when it finds the flag set.
  stopFlag = false;
  commandThread = veko::getThreadManager()->createThread(
      bindThreadMethod(this, &CTracklist::commandThreadProc, false));
  try {
    commandThread->setPriority(0);
  } catch (const veko::CException&) {
    // Idle priority is a wish: the thread runs at normal priority otherwise.
  }
}

bool CTracklist::advance() {
  if (threadIndependentOpen && !commandThread) startCommandThread();
  // At 25 frames a second (1 / 25), 2000 ms give 2000 x 25 / 1 / 1000 = frame 50.
  currentFrame = toFrame(static_cast<double>(getCurrentTimeMs()) * framerateDenominator / framerateNumerator / 1000.0);
  // On maxFrame itself the last track still plays, so only a later position ends the list.
  if (currentFrame > maxFrame) return false;
  veko::CMutexLock lock(tracksLock);
  updateActiveEntries();
  mixFrame(activeEntries);
  if (threadIndependentOpen) {
    // Five seconds in frames: 125 at 25 frames a second, so from frame 50 the limit is 175.
    float lookAhead = 5.0f * static_cast<float>(framerateDenominator) / static_cast<float>(framerateNumerator);
    prefetch(toFrame(static_cast<double>(currentFrame) + std::trunc(static_cast<double>(lookAhead))));
  }
  return true;
}

void CTracklist::closeEntryTrack(const TracklistEntry& entry) {
  entry.track->close();
  // The queue is worked in order, so this close follows an open of the same track that was queued
  // earlier and may run only after the direct close above.
  if (threadIndependentOpen) queueTrackCommand(false, entry.track.get());
}

// Rebuilds the active list for currentFrame. Each lane passes at most one ended entry per call,
// which is why a seek runs catchUpAfterSeek first. A disabled track is neither opened nor mixed,
// but its cursor still moves on with time.
void CTracklist::updateActiveEntries() {
  activeEntries.clear();
  for (size_t lane = 0; lane < lanes.size(); ++lane) {
    size_t& cursor = cursors[lane];
    const auto& entries = lanes[lane];
    if (cursor >= entries.size()) continue;
    if (entries[cursor].endFrame < currentFrame) {
      closeEntryTrack(entries[cursor]);
      ++cursor;
      if (cursor >= entries.size()) continue;
    }
    const TracklistEntry& entry = entries[cursor];
    if (entry.startFrame <= currentFrame && currentFrame <= entry.endFrame && entry.track->isEnabled()) {
      // Opens on the calling thread when prefetch has not had the track opened in time, or when
      // there is no command thread.
      if (!entry.track->isOpened()) entry.track->open();
      activeEntries.push_back(entry);
    }
  }
  // Stable, so tracks with equal sort indexes stay in lane order.
  std::stable_sort(activeEntries.begin(), activeEntries.end(), [](const TracklistEntry& a, const TracklistEntry& b) {
    return a.track->getSortIndex() < b.track->getSortIndex();
  });
}

void CTracklist::catchUpAfterSeek() {
  // Every entry that ended before the target is passed at once, so all the
  // tracks due at the target play from the first step after the seek.
  for (size_t lane = 0; lane < lanes.size(); ++lane) {
    size_t& cursor = cursors[lane];
    const auto& entries = lanes[lane];
    while (cursor < entries.size() && entries[cursor].endFrame < currentFrame) {
      closeEntryTrack(entries[cursor]);
      ++cursor;
    }
  }
}

// Looks at the cursor's entry, if it has not started, and at the one after it. Cursors stay put,
// so a track is queued again on each step until it starts or is open; receivers have to cope with
// repeated opens.
void CTracklist::prefetch(int64_t limitFrame) {
  for (size_t lane = 0; lane < lanes.size(); ++lane) {
    size_t cursor = cursors[lane];
    const auto& entries = lanes[lane];
    if (cursor >= entries.size()) continue;
    const TracklistEntry& entry = entries[cursor];
    if (currentFrame < entry.startFrame && entry.startFrame < limitFrame) queueTrackCommand(true, entry.track.get());
    if (cursor + 1 < entries.size() && entries[cursor + 1].startFrame < limitFrame) {
      queueTrackCommand(true, entries[cursor + 1].track.get());
    }
  }
}

void CTracklist::queueTrackCommand(bool open, ITrack* track) {
  veko::CMutexLock lock(queueLock);
  commandQueue.push_back({open, track});
}

void CTracklist::commandThreadProc() {
  // COM initialisation of the thread has no counterpart here.
  while (!stopFlag) {
    try {
      for (;;) {
        veko::CMutexLock lock(queueLock);
        if (commandQueue.empty()) break;
        QueuedCommand item = commandQueue.front();
        // Taken off before it runs, so a command that throws is dropped; those behind it wait for
        // the next round.
        commandQueue.pop_front();
        veko::P<COpenThreadIndependentCommand> command = makeOpenCommand(item.track->getId(), item.open);
        item.track->processCommand(command.get());
        if (commandQueue.empty()) break;
        veko::getThreadManager()->yield(false);
      }
    } catch (...) {
      // A track that fails to open or close here stays as it was: a later
      // prefetch or the mixing thread's update tries again.
    }
    // Queueing does not set the signal, so a new command can wait about a second (10 x 100 ms),
    // which the five-second look-ahead allows for.
    for (int step = 0; step < IdleSteps; ++step) {
      stopSignal->wait(IdleStepMs);
      if (stopFlag) return;
    }
  }
}

void CTracklist::rewind() {
  veko::CMutexLock lock(tracksLock);
  activeEntries.clear();
  std::fill(cursors.begin(), cursors.end(), 0);
  for (const auto& lane : lanes) {
    // Reaches tracks that were never opened too, so close has to accept those.
    for (const auto& entry : lane) entry.track->close();
  }
}

// Measured from frame 0, not from the first track. Truncation shows here: at 25 frames a second an
// end at 1.99 s is frame 49, which gives 1.96 s.
double CTracklist::getDuration() {
  return static_cast<double>(maxFrame) * framerateNumerator / framerateDenominator;
}

double CTracklist::getCurrentTime() {
  return static_cast<double>(currentFrame) * framerateNumerator / framerateDenominator;
}

int32_t CTracklist::getSortIndex() { return sortIndex; }

double CTracklist::getStartTime() { return startTime; }

int32_t CTracklist::getLaneCount() { return static_cast<int32_t>(lanes.size()); }

std::vector<veko::P<ITrack>> CTracklist::getAllTracks() const {
  std::vector<veko::P<ITrack>> tracks;
  for (const auto& lane : lanes) {
    for (const auto& entry : lane) tracks.push_back(entry.track);
  }
  return tracks;
}

int32_t CTracklist::getBufferStatus() {
  veko::CMutexLock lock(tracksLock);
  int32_t status = 100;
  for (const auto& entry : activeEntries) {
    // Both ends are excluded, so a track on its first or last frame does not count although it is
    // active.
    if (entry.startFrame < currentFrame && currentFrame < entry.endFrame) {
      status = std::min(status, entry.track->getBufferStatus());
    }
  }
  return status;
}

void CTracklist::processCommand(ITrackCommand* command) {
  if (command->getName() == "CSkipToTimeCommand") {
    veko::CMutexLock lock(tracksLock);
    auto* skip = veko::checkedCastTo<CSkipToTimeCommand>(command);
    // Turns the time into this list's own: with a start of 10, a seek to 25 becomes 15, and 15 is
    // what the tracks receive.
    double target = skip->time - startTime;
    // Cursors cannot step back, so an earlier target starts from the first entries again. rewind
    // takes tracksLock a second time on this thread, which needs a re-entrant mutex.
    if (target < getCurrentTime()) rewind();
    // The next advance overwrites this from getCurrentTimeMs, so a derived list has to move its
    // own position on a seek as well.
    currentFrame = frameOfTime(target);
    catchUpAfterSeek();
    updateActiveEntries();
    veko::P<CSkipToTimeCommand> forward = createSkipToTimeCommand(target);
    for (const auto& entry : activeEntries) entry.track->processCommand(forward.get());
    return;
  }
  // The id is not looked at here; picking out the addressed track is left to the receivers.
  for (const auto& lane : lanes) {
    for (const auto& entry : lane) entry.track->processCommand(command);
  }
}

veko::String CTracklist::toXml() {
  veko::CMutexLock lock(tracksLock);
  TiXmlDocument document;
  auto* root = new TiXmlElement("CTracklist");
  // TinyXML's LinkEndChild takes ownership, so the nodes made with new are freed with the
  // document.
  document.LinkEndChild(root);
  root->SetAttribute("currentFrame", formatInt(static_cast<int32_t>(currentFrame)));
  root->SetAttribute("maxFrame", formatInt(static_cast<int32_t>(maxFrame)));
  root->SetAttribute("framerateNum", formatInt(framerateNumerator));
  root->SetAttribute("framerateDen", formatInt(framerateDenominator));
  root->SetAttribute("sortindex", formatInt(sortIndex));
  root->SetAttribute("currentTime", formatDouble(getCurrentTime()));
  root->SetAttribute("maxTime", formatDouble(getDuration()));
  auto* tracks = new TiXmlElement("tracks");
  root->LinkEndChild(tracks);
  for (const auto& lane : lanes) {
    for (const auto& entry : lane) {
      ITrack* track = entry.track.get();
      auto* element = new TiXmlElement("track");
      tracks->LinkEndChild(element);
      element->SetAttribute("id", track->getId().toStdString());
      element->SetAttribute("startTime", formatDouble(track->getStartTime()));
      element->SetAttribute("endTime", formatDouble(track->getStartTime() + track->getDuration()));
      element->SetAttribute("startFrame", formatInt(static_cast<int32_t>(entry.startFrame)));
      element->SetAttribute("endFrame", formatInt(static_cast<int32_t>(entry.endFrame)));
      element->SetAttribute("duration", formatDouble(track->getDuration()));
      element->SetAttribute("sortIndex", formatInt(track->getSortIndex()));
      element->SetAttribute("enabled", track->isEnabled() ? "true" : "false");
      auto* description = new TiXmlText(track->getDescription().toStdString());
      // As CDATA the description keeps characters such as < and & unescaped.
      description->SetCDATA(true);
      element->LinkEndChild(description);
    }
  }
  TiXmlPrinter printer;
  printer.SetIndent("\t");
  printer.SetLineBreak("\n");
  document.Accept(&printer);
  return veko::String::fromUTF8(printer.CStr());
}

} // namespace qmx2::common
