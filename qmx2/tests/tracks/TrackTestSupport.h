/*
 * Test doubles for the track list tests. CRecordingTrack makes constant audio and counts the
 * opens, closes and commands it gets, so a test can read afterwards what a list did to it.
 * CPlainTrack implements the track interface without audio, and COtherCommand is a command whose
 * name the test picks. A list may send commands from a thread of its own, so the command records
 * use a mutex and atomic counters, while the open state and the settings are plain fields.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "qmx2/chunks/CAudioChunk.h"
#include "qmx2/tracks/COpenThreadIndependentCommand.h"
#include "qmx2/tracks/CSkipToTimeCommand.h"
#include "qmx2/tracks/IAudioTrack.h"
#include "qmx2/tracks/ITrackCommand.h"
#include "support/QmxTestSupport.h"
#include "veko/base/Cast.h"
#include "veko/memory/CMemoryBlock.h"

namespace qmx2::test {

// A track of constant stereo 16-bit samples that records what is done to it.
class CRecordingTrack : public veko::CObject, public virtual qmx2::audio::IAudioTrack {
public:
  CRecordingTrack(const char* id, double start, double duration, int32_t sortIndex = 0, int16_t value = 0)
      : id(lit(id)), start(start), duration(duration), sortIndex(sortIndex), value(value) {}

  int32_t getBufferStatus() override { return bufferStatus; }
  void processCommand(qmx2::common::ITrackCommand* command) override {
    // A list with a command thread can call this while the test thread reads commandCount, so the
    // name list needs the lock.
    std::lock_guard<std::mutex> lock(mutex);
    commandNames.push_back(command->getName().toStdString());
    // The thread command is only counted and leaves opened alone, so tests can tell it apart from
    // a direct open or close.
    if (auto* open = veko::castTo<qmx2::common::COpenThreadIndependentCommand>(command)) {
      (open->isOpen ? threadOpens : threadCloses)++;
      if (std::this_thread::get_id() != ownerThread) ++commandsOnOtherThread;
    }
    // Commands of other classes pass both casts and leave only their name behind.
    if (auto* skip = veko::castTo<qmx2::common::CSkipToTimeCommand>(command)) skipTimes.push_back(skip->time);
  }
  String getId() override { return id; }
  void setId(const String& value) override { id = value; }
  bool isOpened() override { return opened; }
  void open() override {
    // Counts repeated calls too, so a test can prove that a track was opened exactly once.
    ++opens;
    opened = true;
  }
  void close() override {
    ++closes;
    opened = false;
  }
  int32_t getSortIndex() override { return sortIndex; }
  double getStartTime() override { return start; }
  double getDuration() override { return duration; }
  bool isEnabled() override { return enabled; }
  String getDescription() override { return lit("recording track"); }
  int32_t getSampleRate() override { return 44100; }
  int32_t getChannelCount() override { return 2; }
  int32_t getBytesPerSample() override { return 2; }
  // Makes a fresh block of chunkFrames * 4 bytes; the default 2000 frames give 8000 bytes, or 4000
  // equal samples. The timestamp is 0.0 on each chunk, so a list has to supply the real time.
  P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    if (chunksLeft == 0) return nullptr;
    // Only a positive count goes down. A negative one stays as it is and never reaches the 0 that
    // ends the track.
    if (chunksLeft > 0) --chunksLeft;
    P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(chunkFrames * 4);
    auto* samples = reinterpret_cast<int16_t*>(block->getData());
    for (int32_t i = 0; i < chunkFrames * 2; ++i) samples[i] = value;
    return qmx2::audio::createAudioChunk(0.0, block.get());
  }

  int commandCount(const char* name) {
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    // The comparison is done first and adds 0 or 1.
    for (const auto& c : commandNames) n += c == name;
    return n;
  }

  String id;
  double start;
  double duration;
  int32_t sortIndex;
  int16_t value;
  // With chunksLeft this sets how much audio the track delivers, independently of the duration it
  // reports.
  int32_t chunkFrames = 2000;
  // Negative: without end.
  int chunksLeft = -1;
  bool enabled = true;
  bool opened = false;
  int32_t bufferStatus = 100;
  int opens = 0;
  int closes = 0;
  std::atomic<int> threadOpens{0};
  std::atomic<int> threadCloses{0};
  std::atomic<int> commandsOnOtherThread{0};
  // Set when the track is constructed, so the constructing thread is the one that commands are
  // compared with.
  std::thread::id ownerThread = std::this_thread::get_id();
  std::mutex mutex;
  std::vector<std::string> commandNames;
  // Written under the mutex but read directly by tests, which is sound only while no command
  // thread is running.
  std::vector<double> skipTimes;
};

// A plain track that is not an audio track.
class CPlainTrack : public veko::CObject, public virtual qmx2::common::ITrack {
public:
  // The track reports itself enabled, fully buffered and one second long, so a list that refuses
  // it can do so only because of its type.
  int32_t getBufferStatus() override { return 100; }
  void processCommand(qmx2::common::ITrackCommand*) override {}
  String getId() override { return lit("plain"); }
  void setId(const String&) override {}
  bool isOpened() override { return false; }
  void open() override {}
  void close() override {}
  int32_t getSortIndex() override { return 0; }
  double getStartTime() override { return 0.0; }
  double getDuration() override { return 1.0; }
  bool isEnabled() override { return true; }
  String getDescription() override { return lit("plain"); }
};

// A command no track knows.
class COtherCommand : public veko::CObject, public virtual qmx2::common::ITrackCommand {
public:
  // The name is free, so a test can give this class the name of another command and see how a list
  // reacts.
  explicit COtherCommand(const char* name = "COtherCommand") : name(lit(name)) {}
  String getName() override { return name; }
  String getTrackId() override { return lit(""); }
  P<qmx2::common::ITrackCommand> clone() override { return veko::makeP<COtherCommand>(); }
  String name;
};

} // namespace qmx2::test
