/*
 * Tests the scheduling in CTracklist without real audio: how tracks are laid into lanes, when they
 * open and close, how seeks and commands reach them, and what toXml prints. A test list lets each
 * test set the position in milliseconds and remembers the ids handed to mixFrame. The usual path
 * is to add tracks, set the position, call advance and compare the mixed ids with the counters of
 * the tracks. The last tests cover the command that opens tracks from a separate thread, and
 * binding a method to a thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <tinyxml.h>

#include "qmx2/tracks/BindThreadMethod.h"
#include "qmx2/tracks/CTracklist.h"
#include "tracks/TrackTestSupport.h"

namespace qmx2::test {
namespace {

using qmx2::common::CTracklist;
using qmx2::common::TracklistEntry;

// A list whose position the test sets; it remembers what it was asked to mix.
class CTestTracklist : public CTracklist {
public:
  // With the default rate of 1 / 1 one frame lasts one second, so frame numbers and seconds agree
  // in the simpler tests.
  CTestTracklist(bool independent = false, int32_t num = 1, int32_t den = 1, double start = 0.0, int32_t sort = 0)
      : CTracklist(independent, num, den, start, sort) {}
  int32_t mixFrame(std::vector<TracklistEntry>& active) override {
    // Clearing first means the list of ids describes only the latest step; mixCalls counts over
    // all steps.
    mixed.clear();
    for (auto& entry : active) mixed.push_back(entry.track->getId().toStdString());
    ++mixCalls;
    return 0;
  }
  // advance takes its position from here. A seek moves the frame kept by the base class but not
  // this value, so a test sets ms itself before it advances again.
  int64_t getCurrentTimeMs() override { return ms; }

  int64_t ms = 0;
  int mixCalls = 0;
  std::vector<std::string> mixed;
};

P<CRecordingTrack> addTrack(CTracklist& list, const char* id, double start, double duration, int32_t sort = 0) {
  auto track = veko::makeP<CRecordingTrack>(id, start, duration, sort);
  list.addTrack(track.get());
  return track;
}

// The parsed toXml output.
struct Dump {
  // The root stays null if the text holds no element. The element pointers belong to the document
  // and are valid only while this object lives.
  explicit Dump(const String& xml) {
    document.Parse(xml.toStdString().c_str());
    root = document.RootElement();
  }
  std::vector<std::string> attributeNames(const TiXmlElement* element) const {
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) names.push_back(a->Name());
    return names;
  }
  // Relies on the tracks element being there, which toXml writes even for an empty list.
  std::vector<const TiXmlElement*> tracks() const {
    std::vector<const TiXmlElement*> all;
    for (const TiXmlElement* e = root->FirstChildElement("tracks")->FirstChildElement("track"); e;
         e = e->NextSiblingElement("track")) {
      all.push_back(e);
    }
    return all;
  }
  TiXmlDocument document;
  const TiXmlElement* root = nullptr;
};

TEST(Tracklist, FramesComeFromNumeratorAndDenominator) {
  CTestTracklist list(false, 1, 44100);
  addTrack(list, "a", 1.0, 2.0);
  Dump dump(list.toXml());
  auto tracks = dump.tracks();
  ASSERT_EQ(tracks.size(), 1u);
  // Frames are seconds times denominator over numerator: 1.0 s gives 44100, and the end at 3.0 s
  // gives 132300. The duration is that last frame turned back into seconds.
  EXPECT_STREQ(tracks[0]->Attribute("startFrame"), "44100");
  EXPECT_STREQ(tracks[0]->Attribute("endFrame"), "132300");
  EXPECT_STREQ(dump.root->Attribute("maxFrame"), "132300");
  EXPECT_DOUBLE_EQ(list.getDuration(), 3.0);
}

struct LaneCase {
  const char* name;
  std::vector<std::pair<double, double>> spans; // start, end in frames (one frame = one second)
  int lanes;
  std::vector<std::string> order;               // ids as toXml lists them, lanes in order
};

class TracklistLanes : public testing::TestWithParam<LaneCase> {};

TEST_P(TracklistLanes, FitRules) {
  const LaneCase& c = GetParam();
  CTestTracklist list;
  for (size_t i = 0; i < c.spans.size(); ++i) {
    // Ids follow the order of adding, so the expected order shows where each track was inserted.
    std::string id(1, static_cast<char>('a' + i));
    addTrack(list, id.c_str(), c.spans[i].first, c.spans[i].second - c.spans[i].first);
  }
  EXPECT_EQ(list.getLaneCount(), c.lanes);
  std::vector<std::string> ids;
  Dump dump(list.toXml());
  for (const TiXmlElement* e : dump.tracks()) ids.push_back(e->Attribute("id"));
  EXPECT_EQ(ids, c.order);
}

// Tracks share a lane only with a real gap: one ending at 10 and one starting at 10 need two
// lanes, while a start at 11 fits behind. A new track may go to the front, to the end, or between
// the first and second track. The span 32 to 38 would fit between the second and third, but that
// gap is not tried, so it opens a lane.
INSTANTIATE_TEST_SUITE_P(
    Cases, TracklistLanes,
    testing::Values(LaneCase{"EndOnNextStartNeedsTwoLanes", {{0, 10}, {10, 20}}, 2, {"a", "b"}},
                    LaneCase{"GapSharesOneLane", {{0, 10}, {11, 20}}, 1, {"a", "b"}},
                    LaneCase{"EarlierGoesToTheFront", {{20, 30}, {0, 10}}, 1, {"b", "a"}},
                    LaneCase{"BetweenFirstAndSecond", {{0, 10}, {40, 50}, {20, 30}}, 1, {"a", "c", "b"}},
                    LaneCase{"GapAfterTheSecondIsNotLookedAt",
                             {{0, 10}, {20, 30}, {40, 50}, {32, 38}},
                             2,
                             {"a", "b", "c", "d"}},
                    LaneCase{"OverlapOpensALane", {{0, 10}, {5, 15}, {8, 9}}, 3, {"a", "b", "c"}}),
    [](const testing::TestParamInfo<LaneCase>& info) { return std::string(info.param.name); });

// The length of an empty list is 0 frames, and position 0 is not yet past it. At 1000 ms the
// position is frame 1, so advance fails and does not mix, which leaves mixCalls at 1.
TEST(Tracklist, EmptyListAdvancesOnlyAtFrameZero) {
  CTestTracklist list;
  EXPECT_TRUE(list.advance());
  list.ms = 1000;
  EXPECT_FALSE(list.advance());
  EXPECT_EQ(list.mixCalls, 1);
  EXPECT_EQ(list.getBufferStatus(), 100);
}

TEST(Tracklist, TracksOpenWhenTheyStartAndCloseAfterTheyEnd) {
  CTestTracklist list;
  auto a = addTrack(list, "a", 0, 2, 5);
  auto b = addTrack(list, "b", 1, 3, 1);
  auto c = addTrack(list, "c", 3, 1, 0);
  list.ms = 0;
  ASSERT_TRUE(list.advance());
  EXPECT_EQ(list.mixed, std::vector<std::string>{"a"});
  EXPECT_TRUE(a->opened);
  EXPECT_FALSE(b->opened);
  // 1500 ms is cut to frame 1, the frame on which b starts, so a track plays from its start frame
  // on.
  list.ms = 1500;
  ASSERT_TRUE(list.advance());
  // Ascending sort index, whatever the lanes.
  EXPECT_EQ(list.mixed, (std::vector<std::string>{"b", "a"}));
  // At frame 3 track a, which ended at 2, is closed, and c, which follows it in the same lane, is
  // opened and mixed in the same step.
  list.ms = 3500;
  ASSERT_TRUE(list.advance());
  EXPECT_EQ(a->closes, 1);
  EXPECT_EQ(list.mixed, (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(a->opens, 1);
  EXPECT_EQ(b->opens, 1);
  // Frame 5 lies past the last end frame, 4.
  list.ms = 5500;
  EXPECT_FALSE(list.advance());
  // The end closes nothing by itself.
  EXPECT_TRUE(c->opened);
}

TEST(Tracklist, EqualSortIndexesKeepLaneOrder) {
  CTestTracklist list;
  addTrack(list, "x", 0, 5, 2);
  addTrack(list, "y", 0, 5, 2);
  addTrack(list, "z", 0, 5, 1);
  ASSERT_TRUE(list.advance());
  // The sort must be stable: x and y share index 2 and keep the order of their lanes, while z with
  // index 1 moves ahead of them.
  EXPECT_EQ(list.mixed, (std::vector<std::string>{"z", "x", "y"}));
}

TEST(Tracklist, DisabledTrackNeverPlays) {
  CTestTracklist list;
  auto a = addTrack(list, "a", 0, 5);
  a->enabled = false;
  // The step still succeeds and mixes an empty set, because a disabled track does not end the
  // list.
  ASSERT_TRUE(list.advance());
  EXPECT_TRUE(list.mixed.empty());
  EXPECT_EQ(a->opens, 0);
}

TEST(Tracklist, BufferStatusIsTheLowestStrictlyInside) {
  CTestTracklist list(false, 1, 1000);
  auto a = addTrack(list, "a", 0, 5);
  auto b = addTrack(list, "b", 0, 5);
  auto c = addTrack(list, "c", 1, 5);
  a->bufferStatus = 70;
  b->bufferStatus = 40;
  c->bufferStatus = 10;
  // Counting c would give 10. Only a and b contain frame 1000 strictly inside their span, so the
  // lower of 70 and 40 is reported.
  list.ms = 1000; // c starts on this frame: not counted
  ASSERT_TRUE(list.advance());
  EXPECT_EQ(list.getBufferStatus(), 40);
}

TEST(Tracklist, SeekBackClosesEveryTrackAndRestartsTheLanes) {
  CTestTracklist list(false, 1, 1000);
  auto a = addTrack(list, "a", 0, 1);
  auto b = addTrack(list, "b", 2, 1);
  list.ms = 2500;
  ASSERT_TRUE(list.advance());
  ASSERT_TRUE(list.advance());
  ASSERT_EQ(list.mixed, std::vector<std::string>{"b"});
  // Both tracks share one lane that already stands at b. The seek has to put the lane back to its
  // first track, or a would not be found again.
  qmx2::common::CSkipToTimeCommand skip(0.5);
  list.processCommand(&skip);
  EXPECT_DOUBLE_EQ(list.getCurrentTime(), 0.5);
  EXPECT_FALSE(b->opened);
  EXPECT_TRUE(a->opened); // the update after the seek opens what plays at the target
  EXPECT_EQ(a->skipTimes, std::vector<double>{0.5});
  // Only a track that plays at the target is told the new time.
  EXPECT_TRUE(b->skipTimes.empty());
}

TEST(Tracklist, SeekForwardPlaysEveryTrackDueAtTheTargetAtOnce) {
  CTestTracklist list(false, 1, 1000, 10.0);
  auto a = addTrack(list, "a", 0, 1);
  auto b = addTrack(list, "b", 2, 1);
  auto c = addTrack(list, "c", 4, 1);
  auto d = addTrack(list, "d", 0, 10);
  qmx2::common::CSkipToTimeCommand skip(14.5); // seek targets count from the start time
  list.processCommand(&skip);
  // 14.5 less the start time of 10.0 is 4.5 s, or frame 4500.
  EXPECT_DOUBLE_EQ(list.getCurrentTime(), 4.5);
  EXPECT_TRUE(c->opened);
  EXPECT_TRUE(d->opened);
  // The time passed on counts from the start of the list, not of the track: c starts at 4.0 and
  // still gets 4.5, not 0.5.
  EXPECT_EQ(c->skipTimes, std::vector<double>{4.5});
  EXPECT_EQ(d->skipTimes, std::vector<double>{4.5});
  // The tracks a, b and c share a lane, so one seek has to pass two ended tracks to reach c.
  EXPECT_FALSE(a->opened);
  EXPECT_FALSE(b->opened);
  list.ms = 4600;
  ASSERT_TRUE(list.advance());
  EXPECT_EQ(list.mixed, (std::vector<std::string>{"c", "d"}));
}

TEST(Tracklist, SkipCommandOfAnotherClassIsACastError) {
  CTestTracklist list;
  addTrack(list, "a", 0, 1);
  // The list picks the skip command by its name and then casts it. A matching name on another
  // class must raise the error, not be passed over.
  COtherCommand impostor("CSkipToTimeCommand");
  EXPECT_THROW(list.processCommand(&impostor), veko::CCastError);
}

TEST(Tracklist, OtherCommandsReachEveryTrack) {
  CTestTracklist list;
  auto a = addTrack(list, "a", 0, 1);
  auto b = addTrack(list, "b", 0, 1);
  auto c = addTrack(list, "c", 5, 1);
  COtherCommand other;
  list.processCommand(&other);
  // The command reaches c too, although it starts only at second 5.
  for (auto* t : {a.get(), b.get(), c.get()}) EXPECT_EQ(t->commandCount("COtherCommand"), 1);
}

TEST(Tracklist, ToXmlOfAnEmptyList) {
  CTestTracklist list(false, 1, 44100, 0.0, 7);
  Dump dump(list.toXml());
  ASSERT_TRUE(dump.root);
  EXPECT_STREQ(dump.root->Value(), "CTracklist");
  // The order of the attributes is checked as well as their names.
  EXPECT_EQ(dump.attributeNames(dump.root),
            (std::vector<std::string>{"currentFrame", "maxFrame", "framerateNum", "framerateDen", "sortindex",
                                      "currentTime", "maxTime"}));
  EXPECT_STREQ(dump.root->Attribute("sortindex"), "7");
  EXPECT_STREQ(dump.root->Attribute("framerateDen"), "44100");
  const TiXmlElement* tracks = dump.root->FirstChildElement("tracks");
  ASSERT_TRUE(tracks);
  EXPECT_FALSE(tracks->FirstChild());
}

TEST(Tracklist, ToXmlTrackAttributesInOrder) {
  CTestTracklist list(false, 1, 10);
  auto a = addTrack(list, "a", 1.5, 2.25, 3);
  a->enabled = false;
  String xml = list.toXml();
  Dump dump(xml);
  auto tracks = dump.tracks();
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(dump.attributeNames(tracks[0]), (std::vector<std::string>{"id", "startTime", "endTime", "startFrame",
                                                                       "endFrame", "duration", "sortIndex", "enabled"}));
  EXPECT_STREQ(tracks[0]->Attribute("startTime"), "1.5");
  EXPECT_STREQ(tracks[0]->Attribute("endTime"), "3.75");
  // The end at 3.75 s is frame 37.5 at ten frames a second, and the fraction is dropped.
  EXPECT_STREQ(tracks[0]->Attribute("endFrame"), "37");
  EXPECT_STREQ(tracks[0]->Attribute("enabled"), "false");
  EXPECT_STREQ(tracks[0]->GetText(), "recording track");
  // The parser returns the same text with or without CDATA and hides the indentation, so both are
  // looked up in the raw string.
  EXPECT_NE(xml.toStdString().find("<![CDATA[recording track]]>"), std::string::npos);
  EXPECT_NE(xml.toStdString().find("\n\t<tracks>"), std::string::npos);
}

// Frames are counted in 64 bits: a list past 2^32 frames (27 hours at
// 44.1 kHz) keeps its length and ends; in 32 bits both were held at 2^32 - 1
// and the position never passed the end.
TEST(Tracklist, AListPastTwoToThe32FramesEnds) {
  CTestTracklist list(false, 1, 44100);
  addTrack(list, "a", 100000.0, 1.0);
  EXPECT_DOUBLE_EQ(list.getDuration(), 100001.0);
  list.ms = 100000500;
  EXPECT_TRUE(list.advance());
  // One millisecond past the end at 100001 s is 44 whole frames too far, enough to end the list.
  list.ms = 100001001;
  EXPECT_FALSE(list.advance());
}

TEST(Tracklist, FramesFromTwoToThe31AppearNegative) {
  CTestTracklist list(false, 1, 1000000);
  // The start is frame 2,200,000,000, above the signed 32-bit limit of 2,147,483,647, so the
  // printed number begins with a minus sign.
  addTrack(list, "a", 2200.0, 1.0);
  Dump dump(list.toXml());
  EXPECT_EQ(dump.tracks()[0]->Attribute("startFrame")[0], '-');
}

TEST(OpenThreadIndependentCommand, CloneKeepsIdAndFlag) {
  auto command = qmx2::common::makeOpenCommand(lit("track 7"), true);
  EXPECT_EQ(command->getName(), "COpenThreadIndependentCommand");
  P<qmx2::common::ITrackCommand> copy = command->clone();
  auto* same = veko::castTo<qmx2::common::COpenThreadIndependentCommand>(copy.get());
  ASSERT_TRUE(same);
  // The copy must be an object of its own, so it can outlive the command it came from.
  EXPECT_NE(same, command.get());
  EXPECT_EQ(same->getTrackId(), "track 7");
  EXPECT_TRUE(same->isOpen);
  EXPECT_FALSE(qmx2::common::makeOpenCommand(lit(""), false)->clone().get() == nullptr);
}

// Checks the condition first and then every 2 ms, and gives up with false after 30 seconds, so a
// thread that never acts fails the test without hanging it. The condition should read only values
// that are safe to share between threads, such as atomics.
template <class Predicate>
bool waitFor(Predicate done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(Tracklist, CommandThreadOpensAheadAndClosesEndedTracks) {
  // The first argument gives the list a command thread of its own, which sends open and close
  // commands beside the direct calls made by advance.
  auto list = veko::makeP<CTestTracklist>(true, 1, 1000);
  auto a = addTrack(*list, "a", 0, 1);
  auto soon = addTrack(*list, "soon", 4, 1);   // within five seconds
  auto later = addTrack(*list, "later", 9, 1); // beyond
  ASSERT_TRUE(list->advance());
  ASSERT_TRUE(waitFor([&] { return soon->threadOpens.load() > 0; }));
  EXPECT_GT(soon->commandsOnOtherThread.load(), 0);
  // Checked only after the open for the nearer track has arrived, so the thread has demonstrably
  // looked ahead by then.
  EXPECT_EQ(later->threadOpens.load(), 0);
  EXPECT_FALSE(soon->opened); // the command does the open; the track's flag is the mixing thread's
  // Frame 2000 is past the end of a at 1000. The step closes the track directly, and the thread
  // sends its own close command as well.
  list->ms = 2000;
  ASSERT_TRUE(list->advance());
  EXPECT_EQ(a->closes, 1);
  ASSERT_TRUE(waitFor([&] { return a->threadCloses.load() == 1; }));
  auto before = std::chrono::steady_clock::now();
  // Drops the test's reference to the list, whose thread must end along with it.
  list = nullptr;
  // A hang guard only: the thread wakes at once when the list goes.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
  EXPECT_FALSE(a->opened);
}

class CCounter : public veko::CObject {
public:
  void run() { ++runs; }
  // Atomic because the worker thread writes it and the test thread reads it.
  std::atomic<int> runs{0};
};

TEST(BindThreadMethod, RunsTheMethodAndKeepsTheObjectWhenAsked) {
  auto counter = veko::makeP<CCounter>();
  veko::SThreadStart start = qmx2::common::bindThreadMethod(counter.get(), &CCounter::run, true);
  EXPECT_EQ(start.owner, static_cast<veko::IBase*>(counter.get()));
  EXPECT_TRUE(start.ownsOwner);
  P<veko::IThread> thread = veko::getThreadManager()->createThread(start);
  // The count is read right after this, so the call has to wait until the method has finished.
  thread->join(0);
  EXPECT_EQ(counter->runs.load(), 1);
  // One reference is the test's own, the other keeps the object alive for the thread.
  EXPECT_EQ(counter->getRefCount(), 2); // the thread's record holds one until it goes
  thread = nullptr;
  // The ended thread lets go of its record a moment after join returns.
  EXPECT_TRUE(waitFor([&] { return counter->getRefCount() == 1; }));
  // A null object gives a start record without an owner, even when keeping the owner was asked
  // for.
  veko::SThreadStart empty = qmx2::common::bindThreadMethod<CCounter>(nullptr, &CCounter::run, true);
  EXPECT_EQ(empty.owner, nullptr);
}

} // namespace
} // namespace qmx2::test
