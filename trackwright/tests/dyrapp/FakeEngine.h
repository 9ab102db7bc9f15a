/*
 * Fills an engine function table with lambdas that capture nothing, so they all work on one
 * FakeEngine instance reached through the static pointer that current() holds. A test sets answer
 * fields such as lastError or createResult before it calls the code under test, then reads the
 * recorded lists and counters. The fixture sets the pointer before it installs the table and
 * clears it only after taking the table out. Handles passed in are ignored except by release,
 * which records them, so every disc and every cursor share the same state.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "trackwright/dyrapp/DyraEngine.h"

namespace dyratest {

// A stand-in engine whose answers the test sets and whose calls it reads.
struct FakeEngine {
  // What initialize answers; a test sets 0 to play an engine that does not start.
  uint32_t engineHandle = 77;
  std::vector<int32_t> initFlags;
  int32_t lastError = 0;
  std::map<int32_t, std::u16string> messages;
  // The disc handle given out by projectGetVirtualDisc; 0 means no disc, and then virtualDiscsMade
  // does not rise.
  uint32_t virtualDisc = 500;
  int32_t virtualDiscsMade = 0;
  // Handles in the order they were released, repeats included, so a test can check both count and
  // order.
  std::vector<uint32_t> released;
  int32_t hasAudio = 0, hasData = 1, isVirtual = 1;
  int64_t capacity = 1234;
  int32_t segments = 0;
  std::u16string title;
  std::vector<std::u16string> existsAsked, created;
  // Grows when a folder is created with createResult 1, so later existence checks see the new
  // folder.
  std::vector<std::u16string> existing{u""};
  int32_t createResult = 1;
  std::vector<std::pair<std::u16string, std::u16string>> added;
  int32_t addResult = 1;
  int32_t insertResult = 1;
  // One folder of entries for cursors.
  struct Entry {
    std::u16string name, discPath, source;
    bool folder = false;
    int64_t size = 0, time = 0;
  };
  std::vector<Entry> entries;
  // -1 stands before the first entry. The position belongs to the engine, not to a cursor, so two
  // cursors open together would move each other.
  int64_t cursorIndex = -1;
  // Holds the characters behind the last pointer that keep() returned; the next text getter
  // overwrites them.
  std::u16string text;

  // The function-local static gives the header one shared pointer without a definition in a source
  // file; the reference lets the fixture assign it.
  static FakeEngine*& current() {
    static FakeEngine* engine = nullptr;
    return engine;
  }
  // Dereferences without a check, so it needs a fixture that has set current().
  static FakeEngine& e() { return *current(); }

  const Entry* entry() const {
    return cursorIndex >= 0 && cursorIndex < static_cast<int64_t>(entries.size()) ? &entries[cursorIndex] : nullptr;
  }
  // The cursor getters pass temporary strings, whose own c_str() would dangle after the call, so
  // the value is copied first.
  static const char16_t* keep(const std::u16string& value) {
    e().text = value;
    return e().text.c_str();
  }

  static dyrapp::SDyraEngine table() {
    dyrapp::SDyraEngine t{};
    t.initialize = [](int32_t version, int32_t flag) -> DYRA_HANDLE {
      EXPECT_EQ(11, version);
      e().initFlags.push_back(flag);
      return e().engineHandle;
    };
    t.getLastError = [] { return e().lastError; };
    t.getErrorMessage = [](int32_t code) -> const char16_t* {
      auto it = e().messages.find(code);
      return it == e().messages.end() ? nullptr : it->second.c_str();
    };
    t.release = [](DYRA_HANDLE h) {
      e().released.push_back(h);
      return 1;
    };
    t.projectGetVirtualDisc = [](DYRA_HANDLE) -> DYRA_HANDLE {
      if (e().virtualDisc) ++e().virtualDiscsMade;
      return e().virtualDisc;
    };
    t.discHasAudioComponent = [](DYRA_HANDLE) { return e().hasAudio; };
    t.discHasDataComponent = [](DYRA_HANDLE) { return e().hasData; };
    t.discIsEmpty = [](DYRA_HANDLE) { return 1; };
    // Neither 0 nor 1, so a wrapper comparing with 1 and one testing for nonzero give different
    // answers.
    t.discIsWritable = [](DYRA_HANDLE) { return 2; };
    t.discIsErasable = [](DYRA_HANDLE) { return 0; };
    t.discIsVirtual = [](DYRA_HANDLE) { return e().isVirtual; };
    t.discGetCapacityBytes = [](DYRA_HANDLE) { return e().capacity; };
    t.discGetFreeSpaceFraction = [](DYRA_HANDLE) { return 0.25; };
    t.discGetMediumType = [](DYRA_HANDLE) { return 4; };
    t.discAudioGetSegmentCount = [](DYRA_HANDLE) { return e().segments; };
    // Start, length and pregap scale differently: track 3 gives 300, 30 and 3, so mixed-up calls
    // or track numbers show.
    t.discGetTrackStartBlocks = [](DYRA_HANDLE, int32_t track) { return track * 100; };
    t.discGetTrackLengthBlocks = [](DYRA_HANDLE, int32_t track) { return track * 10; };
    t.discGetTrackPregap = [](DYRA_HANDLE, int32_t track) { return track; };
    t.discDataGetTitle = [](DYRA_HANDLE) { return keep(e().title); };
    t.discDataSetTitle = [](DYRA_HANDLE, const char16_t* value) {
      e().title = value;
      return 0;
    };
    t.discDataFolderExists = [](DYRA_HANDLE, const char16_t* path) {
      e().existsAsked.push_back(path);
      // Compares the exact text: "/a" and "a" are different folders here.
      for (const auto& p : e().existing)
        if (p == path) return 1;
      return 0;
    };
    t.discDataCreateFolder = [](DYRA_HANDLE, const char16_t* path) {
      e().created.push_back(path);
      if (e().createResult == 1) e().existing.push_back(path);
      return e().createResult;
    };
    t.discDataAddFile = [](DYRA_HANDLE, const char16_t* source, const char16_t* path) {
      e().added.emplace_back(source, path);
      return e().addResult;
    };
    t.discDataCreateCursor = [](DYRA_HANDLE, const char16_t*) -> DYRA_HANDLE {
      e().cursorIndex = -1;
      return 900;
    };
    t.dataCursorNext = [](DYRA_HANDLE) {
      // At the end it answers 0 without moving, so the cursor stays on the last entry. The cast
      // keeps the comparison signed.
      if (e().cursorIndex + 1 >= static_cast<int64_t>(e().entries.size())) return 0;
      ++e().cursorIndex;
      return 1;
    };
    t.dataCursorReset = [](DYRA_HANDLE) {
      e().cursorIndex = -1;
      return 1;
    };
    t.dataCursorCreateSubCursor = [](DYRA_HANDLE) -> DYRA_HANDLE { return 0; };
    t.dataCursorIsFile = [](DYRA_HANDLE) { return e().entry() && !e().entry()->folder ? 1 : 0; };
    t.dataCursorIsFolder = [](DYRA_HANDLE) { return e().entry() && e().entry()->folder ? 1 : 0; };
    t.dataCursorGetSize = [](DYRA_HANDLE) { return e().entry() ? e().entry()->size : int64_t(0); };
    t.dataCursorGetName = [](DYRA_HANDLE) { return keep(e().entry() ? e().entry()->name : u""); };
    t.dataCursorGetDiscPath = [](DYRA_HANDLE) { return keep(e().entry() ? e().entry()->discPath : u""); };
    t.dataCursorGetFileSourceURI = [](DYRA_HANDLE) { return keep(e().entry() ? e().entry()->source : u""); };
    t.dataCursorGetCreatedTime = [](DYRA_HANDLE) { return e().entry() ? e().entry()->time : int64_t(0); };
    t.dataCursorGetLastModifiedTime = [](DYRA_HANDLE) { return e().entry() ? e().entry()->time : int64_t(0); };
    t.dataCursorGetLastAccessedTime = [](DYRA_HANDLE) { return e().entry() ? e().entry()->time : int64_t(0); };
    t.createPCMAudioStreamFromFuncs = [](DYRA_HANDLE, void* const*, void*) -> DYRA_HANDLE { return 600; };
    t.discAudioInsertSegmentPCMAudioStreamWithPause = [](DYRA_HANDLE, DYRA_HANDLE, int32_t, double) {
      return e().insertResult;
    };
    return t;
  }
};

// Puts a fresh stand-in engine in place for one test, the linked one back after.
class WithFakeEngine : public ::testing::Test {
protected:
  FakeEngine fake;
  // The engine is replaced by pointer, so the table is a member and lives until after TearDown.
  dyrapp::SDyraEngine table = FakeEngine::table();
  void SetUp() override {
    FakeEngine::current() = &fake;
    dyrapp::replaceEngine(&table);
  }
  void TearDown() override {
    dyrapp::replaceEngine(nullptr);
    FakeEngine::current() = nullptr;
  }
};

} // namespace dyratest
