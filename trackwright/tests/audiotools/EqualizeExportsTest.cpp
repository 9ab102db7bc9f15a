/*
 * Tests the equaliser and normaliser exports twice over: first against a fake library, then
 * against the real one. The fake loader replaces the application's singleton and hands out a
 * library whose one symbol creates equalisers that write to a shared log, so the tests can count
 * loads, creations, initialisations and destructions. Since the application object keeps its
 * equaliser between calls, both fixtures tear the application down before and after each test. The
 * real-library tests wrap generated samples in a handle and compare the correction factors and
 * progress reports that come back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "audiotools/GeneratedSource.h"
#include "qmx2/effects/CAudioToolsHandler.h"
#include "support/TrackwrightTestSupport.h"
#include "trackwright.h"
#include "trackwright/audiotools/CEqualizeHandler.h"
#include "trackwright/audiotools/CNormalizeHandler.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/win32/IDynamicLibrary.h"

namespace {

// What the fake equalisers saw.
struct EqualizerLog {
  int created = 0, destroyed = 0;
  std::vector<std::vector<int32_t>> inits;
  // An input, not a record: a test sets it to choose what setFilter answers.
  int32_t filterAnswer = 0;
  std::map<int32_t, double> bands;
};
// Global because the creator is a plain function without context and the equalisers delete
// themselves; the counts have to outlive them.
EqualizerLog eqLog;

class FakeEqualizer final : public aud::IEqualize {
public:
  ~FakeEqualizer() = default;
  int32_t getVersion() override { return 1; }
  void init(int32_t c, int32_t b, int32_t r) override { eqLog.inits.push_back({c, b, r}); }
  // The object must come from new and must not be touched after this call. The count lives in the
  // global log, so it survives the delete.
  void destroy() override {
    ++eqLog.destroyed;
    delete this;
  }
  void process(void*, int32_t) override {}
  int32_t setFilter(int32_t) override { return eqLog.filterAnswer; }
  int32_t getFilter() override { return 0; }
  int32_t getFilterCount() override { return 7; }
  int32_t getBandCount() override { return 10; }
  void setBandValue(int32_t band, double value) override { eqLog.bands[band] = value; }
  double getDB(int32_t band) override { return band * 1.5; }
  // Adds only the first and last argument, so a caller that shifts or drops one of the ten values
  // gets a different sum.
  int32_t fitInPresetsFilter(double b0, double, double, double, double, double, double, double, double,
                             double b9) override {
    // With b0 = 2 and b9 = 9 the answer is 11.
    return static_cast<int32_t>(b0 + b9);
  }
};

aud::IEqualize* fakeCreateEqualizer() {
  ++eqLog.created;
  return new FakeEqualizer;
}

class FakeLibrary : public veko::CObject, public virtual veko::IDynamicLibrary {
public:
  bool withCreator = true;
  // Any other name, or a library told to have no creator, gives null, which stands for a library
  // that loads but lacks the function.
  void* getSymbol(const veko::String& name) override {
    if (withCreator && name.toStdString() == "createEqualizer") return reinterpret_cast<void*>(&fakeCreateEqualizer);
    return nullptr;
  }
  bool isLoaded() override { return true; }
};

// Hands out the fake library (or nothing) and counts the requests.
class FakeLoader : public veko::CObject, public virtual veko::IDynamicLibraryLoader {
public:
  veko::P<FakeLibrary> library = veko::makeP<FakeLibrary>();
  bool fail = false;
  int requests = 0;
  std::string lastName;
  // Goes through tryLoadLibrary, so either way of asking raises the same request count. The
  // failure text is dropped and a failed load shows only as null.
  veko::P<veko::IDynamicLibrary> loadLibrary(const veko::String& name) override {
    veko::String ignored;
    return tryLoadLibrary(name, ignored);
  }
  veko::P<veko::IDynamicLibrary> tryLoadLibrary(const veko::String& name, veko::String& failure) override {
    ++requests;
    lastName = name.toStdString();
    if (fail) {
      failure = veko::String::fromLatin1("no such file");
      return nullptr;
    }
    return library;
  }
};

// Each test starts with a fresh application object and the fake loader.
class FakeAudioToolsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Whatever an earlier test left goes first, so that the log sees this
    // test's equalisers only.
    TRACKWRIGHT_DeInitAll();
    // The log is cleared after the teardown above, because that teardown may itself destroy an
    // equaliser and raise the destroyed count.
    eqLog = EqualizerLog();
    loader = veko::makeP<FakeLoader>();
    // Must happen before the first export call of the test, since the handler asks for its library
    // once and then keeps it.
    veko::CGlobalObjFactory::getGlobal()->replaceSingleton(veko::getDynamicLibraryLoader(), loader);
  }
  void TearDown() override { TRACKWRIGHT_DeInitAll(); }
  veko::P<FakeLoader> loader;
};

} // namespace

// Three exports in a row share one equaliser: one load, one creation and one init. The values also
// show that arguments and results pass through unchanged, as band 3 gives 3 * 1.5 = 4.5.
TEST_F(FakeAudioToolsTest, FirstUseMakesAndInitialisesTheEqualizerOnce) {
  EXPECT_EQ(7, TRACKWRIGHT_IEQUALIZE_GetFilterCount());
  EXPECT_EQ("libaudiotools.so", loader->lastName);
  EXPECT_DOUBLE_EQ(4.5, TRACKWRIGHT_IEQUALIZE_GetDB(3));
  EXPECT_EQ(11, TRACKWRIGHT_IEQUALIZE_FitInPresetsFilter(2, 0, 0, 0, 0, 0, 0, 0, 0, 9));
  EXPECT_EQ(1, eqLog.created);
  EXPECT_EQ(1, loader->requests);
  ASSERT_EQ(1u, eqLog.inits.size());
  EXPECT_EQ((std::vector<int32_t>{2, 2, 44100}), eqLog.inits[0]);
}

// Only 0 means success. The answers -1 and 255 have the same low byte, so they also show that the
// result is a real comparison and not the answer cut down to eight bits.
TEST_F(FakeAudioToolsTest, SetFilterIsTrueExactlyWhenTheFilterAnswersZero) {
  for (auto [answer, expected] : std::vector<std::pair<int32_t, uint8_t>>{{0, 1}, {1, 0}, {-1, 0}, {255, 0}}) {
    eqLog.filterAnswer = answer;
    EXPECT_EQ(expected, TRACKWRIGHT_IEQUALIZE_SetEqualizerFilter(3)) << answer;
  }
}

// A second release with nothing held does nothing, so the destroyed count stays at 1. The next use
// then creates and initialises a new equaliser from the library already loaded.
TEST_F(FakeAudioToolsTest, ReleaseDestroysOnceAndTheNextUseMakesAFreshOne) {
  EXPECT_EQ(7, TRACKWRIGHT_IEQUALIZE_GetFilterCount());
  TRACKWRIGHT_IEQUALIZE_ReleaseEqualizer();
  TRACKWRIGHT_IEQUALIZE_ReleaseEqualizer();
  EXPECT_EQ(1, eqLog.destroyed);
  EXPECT_DOUBLE_EQ(3.0, TRACKWRIGHT_IEQUALIZE_GetDB(2));
  EXPECT_EQ(2, eqLog.created);
  EXPECT_EQ(2u, eqLog.inits.size());
  // The handler stays: the library is asked for once.
  EXPECT_EQ(1, loader->requests);
  TRACKWRIGHT_IEQUALIZE_ReleaseEqualizer();
  EXPECT_EQ(2, eqLog.destroyed);
}

// The host's last call lets go of the equaliser, as of everything the
// application holds.
TEST_F(FakeAudioToolsTest, DeInitAllDestroysTheEqualizer) {
  EXPECT_EQ(7, TRACKWRIGHT_IEQUALIZE_GetFilterCount());
  EXPECT_EQ(0, eqLog.destroyed);
  TRACKWRIGHT_DeInitAll();
  EXPECT_EQ(1, eqLog.destroyed);
  TRACKWRIGHT_DeInitAll();
  EXPECT_EQ(1, eqLog.destroyed);
}

// Starting again drops the equaliser made after the first start, and the new one appears only when
// an export next needs it: created goes from 1 to 2 at the GetFilterCount call, not at the start
// itself.
TEST_F(FakeAudioToolsTest, ASecondInitGivesAFreshEqualizer) {
  ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_TEST_PLUGIN_DIR, 1);
  ASSERT_EQ(0, TRACKWRIGHT_InitStartup());
  EXPECT_DOUBLE_EQ(3.0, TRACKWRIGHT_IEQUALIZE_GetDB(2));
  EXPECT_EQ(1, eqLog.created);
  ASSERT_EQ(0, TRACKWRIGHT_InitStartup());
  EXPECT_EQ(1, eqLog.destroyed);
  EXPECT_EQ(7, TRACKWRIGHT_IEQUALIZE_GetFilterCount());
  EXPECT_EQ(2, eqLog.created);
  EXPECT_EQ(2u, eqLog.inits.size());
}

// Walks through both ways to end up without an equaliser. Each export has its own failure value:
// -1 for the count, 0.0 for the level, and 0 for the fit and for setting a filter. Releasing with
// nothing held must also pass quietly.
TEST_F(FakeAudioToolsTest, AMissingLibraryOrCreatorGivesTheFailureValues) {
  loader->fail = true;
  EXPECT_EQ(-1, TRACKWRIGHT_IEQUALIZE_GetFilterCount());
  EXPECT_NE(std::string::npos, twtest::lastErrorMessage().find("libaudiotools.so"));
  EXPECT_EQ(0.0, TRACKWRIGHT_IEQUALIZE_GetDB(1));
  EXPECT_EQ(0, TRACKWRIGHT_IEQUALIZE_FitInPresetsFilter(1, 1, 1, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(0, TRACKWRIGHT_IEQUALIZE_SetEqualizerFilter(0));
  TRACKWRIGHT_IEQUALIZE_ReleaseEqualizer();

  loader->fail = false;
  // Now the load succeeds but the symbol is null, so the message names the function instead of the
  // library. It also shows that the earlier failed load was not kept.
  loader->library->withCreator = false;
  EXPECT_EQ(-1, TRACKWRIGHT_IEQUALIZE_GetFilterCount());
  EXPECT_NE(std::string::npos, twtest::lastErrorMessage().find("createEqualizer"));
  // Used directly, the classes throw; it is the exports that turn such an error into a return
  // value and a message.
  EXPECT_THROW(trackwright::CNormalizeHandler(), veko::CError);
  auto handler = veko::makeP<audiotoolshandler::CAudioToolsHandler>();
  EXPECT_THROW(handler->createEqualizer(), veko::CError);
}

// A later success does not clear the error record. The call that answers 7 leaves the message of
// the failed load readable, so a host can't take a message alone as proof that its last call
// failed.
TEST_F(FakeAudioToolsTest, TheseExportsKeepAnEarlierFailureRecord) {
  loader->fail = true;
  EXPECT_EQ(-1, TRACKWRIGHT_IEQUALIZE_GetFilterCount());
  loader->fail = false;
  EXPECT_EQ(7, TRACKWRIGHT_IEQUALIZE_GetFilterCount());
  EXPECT_NE(std::string::npos, twtest::lastErrorMessage().find("libaudiotools.so"));
}

// The handle is checked before anything is loaded, for a wrong type as well as for null, hence
// zero requests. NaN needs isnan because it compares unequal even to itself.
TEST_F(FakeAudioToolsTest, AForeignHandleGivesNaNWithoutLoadingTheLibrary) {
  auto command = veko::makeP<veko::CObject>();
  TRACKWRIGHT_Handle* handle = twtest::wrap(command.get());
  EXPECT_TRUE(std::isnan(TRACKWRIGHT_INORMALIZE_processAudioSource(handle, -14.0, nullptr)));
  EXPECT_TRUE(std::isnan(TRACKWRIGHT_INORMALIZE_processAudioSource(nullptr, -14.0, nullptr)));
  EXPECT_EQ(0, loader->requests);
  TRACKWRIGHT_Handle_Destroy(handle);
}

// Unlike the exports, this handler gives a new equaliser on each call and leaves it to the caller
// to destroy. The pointers are compared while both objects live, since a freed address could be
// used again.
TEST_F(FakeAudioToolsTest, TheAudioToolsHandlerMakesEqualizersForTracks) {
  auto handler = veko::makeP<audiotoolshandler::CAudioToolsHandler>();
  aud::IEqualize* first = handler->createEqualizer();
  aud::IEqualize* second = handler->createEqualizer();
  EXPECT_NE(first, second);
  first->destroy();
  second->destroy();
  EXPECT_EQ(2, eqLog.created);
}

namespace {

// The real library, from the folder it was built in.
class AudioToolsLibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_AUDIOTOOLS_DIR, 1);
    // Drops what earlier tests left in the application, so that the next use looks for the library
    // in the folder just set.
    TRACKWRIGHT_DeInitAll();
  }
  void TearDown() override {
    TRACKWRIGHT_DeInitAll();
    ::unsetenv("TRACKWRIGHT_HOME");
  }

  // Runs one analysis over the samples as 44100 Hz stereo and returns the result, a linear gain
  // factor and not a value in dB. The handle is destroyed before returning.
  double correction(const std::vector<int16_t>& samples, double target, veko::P<twtest::GeneratedSource>* keep = nullptr,
                    TRACKWRIGHT_NormalizeProgressCallback callback = nullptr) {
    auto source = veko::makeP<twtest::GeneratedSource>(samples, 44100, 2);
    if (keep) *keep = source;
    TRACKWRIGHT_Handle* handle = twtest::wrap(source.get());
    double value = TRACKWRIGHT_INORMALIZE_processAudioSource(handle, target, callback);
    TRACKWRIGHT_Handle_Destroy(handle);
    return value;
  }
};

// The callback carries no user pointer, so the reports go to a global. The fixture does not clear
// it; a test that reads it clears it first.
std::vector<double> progressSeen;
uint8_t recordProgress(double progress) {
  progressSeen.push_back(progress);
  return 1;
}
// Returning 0 asks the analysis to stop; recordProgress returns 1 to let it go on.
uint8_t stopAtOnce(double progress) {
  progressSeen.push_back(progress);
  return 0;
}

} // namespace

TEST_F(AudioToolsLibraryTest, EqualizerExportsDriveTheRealLibrary) {
  // The fake answers 7 here, so 10 also proves that the real library is in use.
  EXPECT_EQ(10, TRACKWRIGHT_IEQUALIZE_GetFilterCount());
  EXPECT_EQ(1, TRACKWRIGHT_IEQUALIZE_SetEqualizerFilter(0));
  EXPECT_EQ(0, TRACKWRIGHT_IEQUALIZE_SetEqualizerFilter(99));
  EXPECT_EQ(0, TRACKWRIGHT_IEQUALIZE_FitInPresetsFilter(0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

// The quieter signal needs the larger factor. A gap of 6 dB means a ratio of about 1.995, and 20 *
// log10(1.995) is about 6. The target of -14 is in both factors and cancels out.
TEST_F(AudioToolsLibraryTest, CorrectionsOfSinesSixDecibelsApartDifferBySixDecibels) {
  double loud = correction(twtest::sine(3.0, 1000.0, 0.0), -14.0);
  double quiet = correction(twtest::sine(3.0, 1000.0, -6.0), -14.0);
  ASSERT_GT(loud, 0.0);
  ASSERT_GT(quiet, 0.0);
  EXPECT_NEAR(6.0, 20.0 * std::log10(quiet / loud), 0.1);
}

TEST_F(AudioToolsLibraryTest, AnalysesTheWholeSourceFromItsStartAndClosesIt) {
  std::vector<int16_t> samples = twtest::sine(2.0, 440.0, -3.0);
  // Louder second half: a source read on from its middle would measure it alone.
  for (size_t i = samples.size() / 2; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(samples[i] * 0.25);
  double fresh = correction(samples, -20.0);

  // The source is already open and stands at 1.5 s of 2 s when it is handed over. Only an analysis
  // that goes back to the start can match the value from the fresh source.
  auto source = veko::makeP<twtest::GeneratedSource>(samples, 44100, 2);
  source->open();
  source->skipToTime(1.5);
  TRACKWRIGHT_Handle* handle = twtest::wrap(source.get());
  progressSeen.clear();
  double used = TRACKWRIGHT_INORMALIZE_processAudioSource(handle, -20.0, &recordProgress);
  TRACKWRIGHT_Handle_Destroy(handle);
  EXPECT_NEAR(fresh, used, 1e-9);
  // Closed afterwards even though the caller had opened it.
  EXPECT_FALSE(source->isOpened());
  ASSERT_FALSE(progressSeen.empty());
  EXPECT_DOUBLE_EQ(0.0, progressSeen.front());
  EXPECT_TRUE(std::is_sorted(progressSeen.begin(), progressSeen.end()));
  // The reports rise from 0.0 but stop short of 1.0, so a host can't wait for a final 1.0 to know
  // that the analysis is done.
  EXPECT_LT(progressSeen.back(), 1.0);
}

// A stop is not an error: a factor still comes back, worked out from the gate level. For a target
// of -14 that is 56 dB of gain, 10^(56/20), or about 631. A caller that cancels must therefore
// ignore the value.
TEST_F(AudioToolsLibraryTest, AStopAtTheFirstReportAnalysesNothing) {
  progressSeen.clear();
  double stopped = correction(twtest::sine(1.0, 440.0, 0.0), -14.0, nullptr, &stopAtOnce);
  EXPECT_EQ(1u, progressSeen.size());
  // Nothing heard: the analyser's level is its gate, -70.
  EXPECT_NEAR(std::pow(10.0, (-14.0 + 70.0) / 20.0), stopped, 1e-6);
}
