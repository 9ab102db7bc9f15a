/*
 * Covers beat finding from the exported functions down to the parts behind them. Click tracks of
 * known tempo are wrapped as sources, analysed, and checked for tempo, onsets, progress reports
 * and the state in which the source is left. Further tests take aubio away by changing the library
 * name, feed the finder hand-made onsets for the nearest-beat rule, drive its progress reports
 * with a false clock, and follow aubio's log lines through the bridge to recording sinks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audiotools/GeneratedSource.h"
#include "support/TrackwrightTestSupport.h"
#include "trackwright.h"
#include "trackwright/beats/AubioLibrary.h"
#include "trackwright/beats/CAubioBeatDetector.h"
#include "trackwright/beats/CAubioBeatFinder.h"
#include "trackwright/beats/CAubioLog.h"
#include "veko/base/CObject.h"
#include "veko/log/ILog.h"

// aubio's own logging entry, exported by the library but not in its headers.
extern "C" unsigned int aubio_log(int level, const char* format, ...);

using aubio::analysis::CAubioBeatFinder;

namespace {

constexpr int32_t Rate = 44100;

// Stereo clicks (a decaying 2 kHz burst) every 60/bpm seconds.
std::vector<int16_t> clickTrack(double seconds, double bpm, std::vector<double>* clicks = nullptr) {
  std::vector<int16_t> out(static_cast<size_t>(seconds * Rate) * 2, 0);
  double period = 60.0 / bpm;
  // The same loop bound that keeps the last burst inside the buffer also decides which times are
  // reported through clicks, so the list matches what is in the samples.
  for (double t = 0.25; t < seconds - 0.05; t += period) {
    if (clicks) clicks->push_back(t);
    auto first = static_cast<size_t>(t * Rate);
    for (size_t i = 0; i < static_cast<size_t>(0.02 * Rate); ++i) {
      double v = 0.8 * std::exp(-static_cast<double>(i) / (0.004 * Rate)) * std::sin(2 * M_PI * 2000.0 * i / Rate);
      out[2 * (first + i)] = out[2 * (first + i) + 1] = static_cast<int16_t>(v * 32767);
    }
  }
  return out;
}

// The exported callback has no user pointer, so the reports land in a global, which the fixture
// empties before each test.
std::vector<double> progress;
uint8_t recordProgress(double p) {
  progress.push_back(p);
  return 1;
}
// Records the first report, then cancels by returning 0.
uint8_t cancelAtOnce(double p) {
  progress.push_back(p);
  return 0;
}

class BeatExportsTest : public ::testing::Test {
protected:
  void SetUp() override { progress.clear(); }
};

} // namespace

// Runs the whole path of a host: wrap a source, create a finder from it, query it and destroy both
// handles. The tempo may be off by 1 bpm, and each onset must lie within 30 ms of a click.
TEST_F(BeatExportsTest, AClickTrackAt120GivesItsTempoAndOnsetsNearTheClicks) {
  std::vector<double> clicks;
  auto source = veko::makeP<twtest::GeneratedSource>(clickTrack(20.0, 120.0, &clicks), Rate, 2);
  TRACKWRIGHT_Handle* handle = twtest::wrap(source.get());
  TRACKWRIGHT_Handle* finder = TRACKWRIGHT_CreateBeatFinderFromAudioSource(handle, 0.0, 0.0, &recordProgress, 0);
  ASSERT_TRUE(finder) << twtest::lastErrorMessage();
  EXPECT_NEAR(120.0, TRACKWRIGHT_BeatFinder_BeatsPerMinute(finder), 1.0);

  // Reaches the object behind the handle, because the onset list is read from the class and not
  // through an export.
  veko::P<CAubioBeatFinder> found = veko::CInstanceWrapper::access<CAubioBeatFinder>(finder);
  ASSERT_TRUE(found);
  const std::vector<double>& onsets = found->getOnsets();
  // Onsets come from aubio's peak picking; most clicks give one.
  EXPECT_GE(onsets.size(), clicks.size() / 3);
  for (double onset : onsets) {
    double nearest = 1e9;
    for (double c : clicks) nearest = std::min(nearest, std::fabs(c - onset));
    EXPECT_LT(nearest, 0.03) << onset;
  }
  // A time just after an onset snaps back to it.
  EXPECT_DOUBLE_EQ(onsets[5], TRACKWRIGHT_BeatFinder_getDetectedBeatNear(finder, onsets[5] + 0.1));
  // This analysis recommends no start or end time, which is reported as -1.0.
  EXPECT_EQ(-1.0, TRACKWRIGHT_BeatFinder_RecommendedStartTime(finder));
  EXPECT_EQ(-1.0, TRACKWRIGHT_BeatFinder_RecommendedEndTime(finder));

  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(0.0, progress.front());
  EXPECT_DOUBLE_EQ(1.0, progress.back());
  // The host's source was closed: it stays closed.
  EXPECT_FALSE(source->isOpened());
  TRACKWRIGHT_Handle_Destroy(finder);
  TRACKWRIGHT_Handle_Destroy(handle);
}

TEST_F(BeatExportsTest, AnOpenSourceStaysOpenAndACancelStillGivesAHandle) {
  auto source = veko::makeP<twtest::GeneratedSource>(clickTrack(5.0, 120.0), Rate, 2);
  source->open();
  TRACKWRIGHT_Handle* handle = twtest::wrap(source.get());
  TRACKWRIGHT_Handle* finder = TRACKWRIGHT_CreateBeatFinderFromAudioSource(handle, 0.0, 0.0, &cancelAtOnce, 7);
  ASSERT_TRUE(finder);
  EXPECT_EQ(1u, progress.size());  // no 1.0 after a cancel
  EXPECT_EQ(0.0, TRACKWRIGHT_BeatFinder_BeatsPerMinute(finder));
  EXPECT_TRUE(source->isOpened());
  EXPECT_EQ(2, source->openCount);  // analysed from a fresh open
  TRACKWRIGHT_Handle_Destroy(finder);

  // The same source can be analysed again after a cancel, and the callback may be null.
  finder = TRACKWRIGHT_CreateBeatFinderFromAudioSource(handle, 0.0, 0.0, nullptr, 0);
  EXPECT_TRUE(finder);
  TRACKWRIGHT_Handle_Destroy(finder);
  TRACKWRIGHT_Handle_Destroy(handle);
}

// A wrong type and null both fail without a crash. The nearest-beat query has no error value: it
// returns the time it was asked about, here 4.5, so a host that snaps to beats simply stays where
// it is.
TEST_F(BeatExportsTest, ForeignHandlesGiveTheNeutralResults) {
  auto other = veko::makeP<veko::CObject>();
  TRACKWRIGHT_Handle* handle = twtest::wrap(other.get());
  EXPECT_EQ(nullptr, TRACKWRIGHT_CreateBeatFinderFromAudioSource(handle, 0.0, 0.0, nullptr, 0));
  EXPECT_EQ(nullptr, TRACKWRIGHT_CreateBeatFinderFromAudioSource(nullptr, 0.0, 0.0, nullptr, 0));
  EXPECT_EQ(-1.0, TRACKWRIGHT_BeatFinder_BeatsPerMinute(handle));
  EXPECT_EQ(-1.0, TRACKWRIGHT_BeatFinder_RecommendedStartTime(handle));
  EXPECT_EQ(4.5, TRACKWRIGHT_BeatFinder_getDetectedBeatNear(handle, 4.5));
  TRACKWRIGHT_Handle_Destroy(handle);
}

namespace {

// aubio looked up under a soname no system has.
class MissingAubioTest : public BeatExportsTest {
protected:
  static constexpr const char* Missing = "libaubio-missing.so.5";
  void SetUp() override {
    BeatExportsTest::SetUp();
    aubiolib::setAubioLibraryName(Missing);
  }
  // The name holds for the whole process, so it has to be put back or later tests would fail to
  // load aubio.
  void TearDown() override { aubiolib::setAubioLibraryName(aubiolib::AubioSoname); }
};

} // namespace

TEST_F(MissingAubioTest, BeatDetectionFailsNamingTheLibraryAndWorksOnceItLoads) {
  auto source = veko::makeP<twtest::GeneratedSource>(clickTrack(20.0, 120.0), Rate, 2);
  TRACKWRIGHT_Handle* handle = twtest::wrap(source.get());
  // The export turns the failed load into a null finder plus a message with the library's name,
  // and leaves the source closed.
  EXPECT_EQ(nullptr, TRACKWRIGHT_CreateBeatFinderFromAudioSource(handle, 0.0, 0.0, &recordProgress, 0));
  EXPECT_NE(std::string::npos, twtest::lastErrorMessage().find(Missing));
  EXPECT_FALSE(source->isOpened());
  // Built directly, the detector throws from its constructor. The catch is written out because the
  // exact text is checked, not just the type.
  try {
    aubiolib::CAubioBeatDetector detector(2, Rate, 2, 9, 1024, 512);
    ADD_FAILURE() << "a detector without aubio";
  } catch (const veko::CError& e) {
    EXPECT_EQ("Could not load the aubio library libaubio-missing.so.5.", e.getMessage().toStdString());
  }

  // A failed load is not kept: the next use with the real name loads it.
  aubiolib::setAubioLibraryName(aubiolib::AubioSoname);
  TRACKWRIGHT_Handle* finder = TRACKWRIGHT_CreateBeatFinderFromAudioSource(handle, 0.0, 0.0, nullptr, 0);
  ASSERT_TRUE(finder) << twtest::lastErrorMessage();
  EXPECT_NEAR(120.0, TRACKWRIGHT_BeatFinder_BeatsPerMinute(finder), 1.0);
  TRACKWRIGHT_Handle_Destroy(finder);
  TRACKWRIGHT_Handle_Destroy(handle);
}

TEST(BeatNearTest, FollowsTheWindowRule) {
  // Without a source, findBeats returns false, yet the object stays usable: the nearest-beat query
  // works on the onset list alone.
  CAubioBeatFinder finder(nullptr);
  EXPECT_FALSE(finder.findBeats(0.0, 0.0, nullptr));
  EXPECT_EQ(3.0, finder.getDetectedBeatNear(3.0));  // no onsets
  struct Case { std::vector<double> onsets; double query, expected; };
  // A time midway between two onsets goes to the earlier one: 7.0 between 5.0 and 9.0 gives 5.0,
  // and 1.0 between 0.5 and 1.5 gives 0.5. Times with no onset in reach, 20.0 and -1.0, come back
  // unchanged, while 3.0 before a first onset at 10.0 still gives 10.0.
  for (const Case& c : {Case{{1.0, 5.0, 9.0}, 4.0, 5.0}, Case{{1.0, 5.0, 9.0}, 7.0, 5.0},
                        Case{{1.0, 5.0, 9.0}, 20.0, 20.0}, Case{{1.0, 5.0, 9.0}, 2.5, 1.0},
                        Case{{1.0, 5.0, 9.0}, -1.0, -1.0}, Case{{10.0, 11.0}, 3.0, 10.0},
                        Case{{1.0, 5.0, 9.0}, 5.5, 5.0}, Case{{0.5, 1.5}, 1.0, 0.5}}) {
    // Replaces the earlier list instead of adding to it.
    finder.setOnsets(c.onsets);
    EXPECT_EQ(c.expected, finder.getDetectedBeatNear(c.query)) << c.query;
  }
}

// The values need not be sorted: 4, 1, 3, 2 has 2 and 3 in the middle and gives 2.5. An outlier
// such as 200 beside 118 and 120 does not move the result from 120, and an empty list gives 0.0.
TEST(BeatMedianTest, MiddleValueOrMeanOfTheTwoMiddleOnes) {
  struct Case { std::vector<float> values; double median; };
  for (const Case& c : {Case{{}, 0.0}, Case{{97.0f}, 97.0}, Case{{120.0f, 124.0f}, 122.0},
                        Case{{118.0f, 200.0f, 120.0f}, 120.0}, Case{{4.0f, 1.0f, 3.0f, 2.0f}, 2.5}}) {
    EXPECT_DOUBLE_EQ(c.median, aubiolib::medianOf(c.values));
  }
  EXPECT_EQ("specflux", aubiolib::onsetMethodName(9).toStdString());
  EXPECT_EQ("energy", aubiolib::onsetMethodName(1).toStdString());
  EXPECT_EQ("rolloff", aubiolib::onsetMethodName(16).toStdString());
  // An index past the last known method falls back to "default" instead of failing.
  EXPECT_EQ("default", aubiolib::onsetMethodName(17).toStdString());
}

namespace {

class RecordingListener : public veko::CObject, public virtual aubio::analysis::IAubioBeatFinderListener {
public:
  std::vector<std::pair<uint64_t, double>> reports;
  // Must be set before the first report, because onProgress reads through it unchecked.
  uint64_t* clock = nullptr;
  bool onProgress(double p) override {
    reports.push_back({*clock, p});
    return true;
  }
};

} // namespace

TEST(BeatProgressTest, ReportsAtMostEvery200MsAndOneAtTheEnd) {
  // 10 s in chunks of 1024 frames; the clock moves 50 ms per chunk.
  auto source = veko::makeP<twtest::GeneratedSource>(clickTrack(10.0, 120.0), Rate, 2);
  CAubioBeatFinder finder(source.get());
  uint64_t now = 1000;
  // Each reading moves the clock on by 50 ms, so 200 ms pass after four readings, whatever the
  // real speed of the machine. The lambda refers to now, which has to outlive the search.
  finder.setTickSource([&now] { return now += 50; });
  auto listener = veko::makeP<RecordingListener>();
  listener->clock = &now;
  ASSERT_TRUE(finder.findBeats(0.0, 0.0, listener.get()));
  auto& r = listener->reports;
  ASSERT_GT(r.size(), 10u);
  EXPECT_DOUBLE_EQ(0.0, r.front().second);
  EXPECT_DOUBLE_EQ(1.0, r.back().second);
  // The last report is left out of the spacing check, since the closing 1.0 may follow sooner than
  // 200 ms. Those in between must rise strictly and stay below 1.0.
  for (size_t i = 1; i + 1 < r.size(); ++i) {
    EXPECT_GE(r[i].first - r[i - 1].first, 200u) << i;
    EXPECT_GT(r[i].second, r[i - 1].second);
    EXPECT_LT(r[i].second, 1.0);
  }
  EXPECT_TRUE(source->isOpened());  // the finder leaves it where reading stopped
}

// The limit is not exact to the sample, as reading goes by chunks of about 23 ms; hence 4.1 for an
// end at 4.0. That the source is not at EOF shows that the remaining six seconds were not read.
TEST(BeatProgressTest, AnEndTimeLimitsTheReadingAndTheRange) {
  std::vector<double> clicks;
  auto source = veko::makeP<twtest::GeneratedSource>(clickTrack(10.0, 120.0, &clicks), Rate, 2);
  CAubioBeatFinder finder(source.get());
  ASSERT_TRUE(finder.findBeats(0.0, 4.0, nullptr));
  ASSERT_FALSE(finder.getOnsets().empty());
  EXPECT_LT(finder.getOnsets().back(), 4.1);
  EXPECT_FALSE(source->isEOF());
}

namespace {

// Keeps each line it is given without looking at its own level, so any filtering seen in the test
// was done by the bridge.
class RecordingLog : public veko::CObject, public virtual veko::ILog {
public:
  explicit RecordingLog(veko::LogLevel level) : level(level) {}
  struct Line { veko::LogLevel level; std::string component, text; };
  std::vector<Line> lines;
  void setFormat(const veko::String&, const veko::String&) override {}
  void setLevel(veko::LogLevel value) override { level = value; }
  veko::LogLevel getLevel() override { return level; }
  void log(veko::LogLevel at, const veko::String& component, const veko::String& text, int64_t) override {
    lines.push_back({at, component.toStdString(), text.toStdString()});
  }

private:
  veko::LogLevel level;
};

} // namespace

// Follows lines from aubio's own log call to two sinks with different levels. The bridge puts the
// level's name straight in front of the text, without a space, and keeps the line break.
TEST(AubioLogTest, AubioLinesReachTheSinksAtTheirLevels) {
  auto debug = veko::makeP<RecordingLog>(veko::LogDebug);
  auto warning = veko::makeP<RecordingLog>(veko::LogWarning);
  veko::P<aubiolib::CAubioLog> bridge = aubiolib::getAubioLog();
  // Loading aubio puts the bridge in place.
  veko::P<aubiolib::CAubioLibrary> aubio = aubiolib::getAubioLibrary();
  bridge->addLog(debug.get());
  bridge->addLog(warning.get());
  // Adding null must do no harm; the lines below still have to reach both real sinks.
  bridge->addLog(nullptr);

  aubio_log(4, "careful %d\n", 3);  // AUBIO_LOG_WRN
  aubio_log(3, "detail\n");         // AUBIO_LOG_DBG
  aubio_log(0, "broken\n");         // AUBIO_LOG_ERR
  aubio_log(2, "note\n");           // AUBIO_LOG_MSG
  // Handed to the bridge directly, without arguments, so the percent signs are plain text. The
  // sink gets %zu as %Iu and %td as %Id.
  bridge->logMessage(1, "size %zu and %td");

  ASSERT_EQ(5u, debug->lines.size());
  EXPECT_EQ(veko::LogWarning, debug->lines[0].level);
  EXPECT_EQ("AUBIO_LOG_WRNcareful 3\n", debug->lines[0].text);
  EXPECT_EQ("aubio", debug->lines[0].component);
  EXPECT_EQ(veko::LogDebug, debug->lines[1].level);
  EXPECT_EQ("AUBIO_LOG_DBGdetail\n", debug->lines[1].text);
  EXPECT_EQ(veko::LogError, debug->lines[2].level);
  EXPECT_EQ("AUBIO_LOG_ERRbroken\n", debug->lines[2].text);
  EXPECT_EQ(veko::LogInfo, debug->lines[3].level);
  EXPECT_EQ("AUBIO_LOG_MSGnote\n", debug->lines[3].text);
  EXPECT_EQ("AUBIO_LOG_INFsize %Iu and %Id", debug->lines[4].text);

  // Of the five lines only the warning and the error pass a sink set to LogWarning, and they keep
  // their order.
  ASSERT_EQ(2u, warning->lines.size());
  EXPECT_EQ("AUBIO_LOG_WRNcareful 3\n", warning->lines[0].text);
  EXPECT_EQ("AUBIO_LOG_ERRbroken\n", warning->lines[1].text);

  bridge->removeLog(debug.get());
  bridge->removeLog(warning.get());
  // Sent after both sinks were removed, so the count must stay at five.
  aubio_log(4, "gone\n");
  EXPECT_EQ(5u, debug->lines.size());
}
