/*
 * Runs CTracklistAudioTrack from open to close without real media or a real equaliser library. A
 * fake plugin handler supplies a constant level as the source, and a fake library loader hands out
 * equalisers that write into the global eqLog. The fixture installs both, and make builds a track
 * by way of the XML reader, so the modifiers take the same path as in an editor file. Tests then
 * open the track, pull chunks or send commands, and compare the samples, the effects or the log.
 * Since eqLog is shared, SetUp has to reset it before each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "audiotools/GeneratedSource.h"
#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/plugin/IPluginExtensions.h"
#include "qmx2/plugin/IPluginHandler.h"
#include "qmx2/sources/IAudioFormat.h"
#include "qmx2/sources/IFormat.h"
#include "qmx2/sources/IVideoFormat.h"
#include "qmx2/sources/IVideoSource.h"
#include "qmx2/tracks/CSkipToTimeCommand.h"
#include "trackwright.h"
#include "trackwright/commands/CSetEqualizerValueCommand.h"
#include "trackwright/editor/CTrack.h"
#include "trackwright/editor/CTracklistAudioTrack.h"
#include "trackwright/editor/EditorXml.h"
#include "trackwright/soundtouch/CSoundTouchEffect.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/uri/CURI.h"
#include "veko/win32/IDynamicLibrary.h"

using namespace trackwright;

namespace {

// Tracks are made with this rate, two channels and two bytes a sample, so one second is Rate * 4 =
// 176400 bytes.
constexpr int32_t Rate = 44100;

// Opens every URI as 30 s of a constant 16-bit stereo level, or nothing.
class FakePluginHandler : public veko::CObject, public virtual qmx2::common::IPluginHandler {
public:
  // Set to false, the handler returns null, as if no plugin could take the URI.
  bool opens = true;
  // The source is constant, so a sample with another value must have been changed by an effect.
  int16_t level = 1000;
  veko::P<twtest::GeneratedSource> last;
  veko::P<veko::IMemoryBlock> grabPicture(veko::IURI*, double, int32_t*, int32_t*) override { return nullptr; }
  veko::P<qmx2::common::ISource> openSource(veko::IURI*, qmx2::common::IQMXPlugin::SSourceParams*) override { return nullptr; }
  veko::P<qmx2::common::IVideoSource> openVideoSource(veko::IURI*, qmx2::common::IQMXPlugin::SSourceParams*) override {
    return nullptr;
  }
  veko::P<qmx2::common::IAudioSource> openAudioSource(veko::IURI*, qmx2::common::IQMXPlugin::SSourceParams*) override {
    return nullptr;
  }
  // The one open call that yields a source; the other openers return null, so a track that used
  // them would find nothing. The URI is ignored and the requested rate and channel count are taken
  // over as they are.
  veko::P<qmx2::common::IAudioSource> openAudioSourceDefault(veko::IURI*, int32_t rate, int32_t channels, int32_t,
                                                             bool) override {
    if (!opens) return nullptr;
    // The vector counts samples, not frames: 30 * 44100 * 2 = 2646000 for stereo.
    last = veko::makeP<twtest::GeneratedSource>(std::vector<int16_t>(static_cast<size_t>(30 * rate * channels), level),
                                                rate, channels);
    last->open();
    return last;
  }
  veko::P<qmx2::common::IFormat> createFormat(veko::IURI*, qmx2::common::IQMXPlugin::SFormatParams*) override { return nullptr; }
  veko::P<qmx2::common::IVideoFormat> createVideoFormat(veko::IURI*, qmx2::common::IQMXPlugin::SFormatParams*) override {
    return nullptr;
  }
  veko::P<qmx2::common::IAudioFormat> createAudioFormat(veko::IURI*, qmx2::common::IQMXPlugin::SFormatParams*) override {
    return nullptr;
  }
  veko::P<qmx2::common::IAudioFormat> createAudioFormatDefault(veko::IURI*, int32_t, int32_t, int32_t, int32_t) override {
    return nullptr;
  }
  veko::P<veko::IBase> createObject(veko::IURI*, qmx2::common::IQMXPlugin::SObjectParams*) override { return nullptr; }
  veko::P<qmx2::common::IPluginExtensions> getValidExtensions(int32_t) override { return nullptr; }
  bool addPlugin(const veko::String&) override { return false; }
  bool isBoxed() override { return false; }
  int32_t getPluginCount() override { return 0; }
  veko::P<qmx2::common::IQMXPlugin> getPlugin(int32_t) override { return nullptr; }
  void setVerifyByOpening(bool) override {}
  bool isVerifyByOpening() override { return false; }
  void setProbeCombined(bool) override {}
  bool isProbeCombined() override { return false; }
};

// Equalisers that record their bands and count their processing.
struct EqLog {
  // Shared by all fake equalisers, so a value stays here after its equaliser is destroyed, until
  // another one writes the same band.
  std::map<int32_t, double> bands;
  int processed = 0, created = 0, destroyed = 0;
};
// Global because the equalisers come from a plain factory function without arguments, which has no
// other way to reach the running test.
EqLog eqLog;

class FakeEqualizer final : public aud::IEqualize {
public:
  ~FakeEqualizer() = default;
  int32_t getVersion() override { return 1; }
  void init(int32_t, int32_t, int32_t) override {}
  // The object frees itself, so it must come from new and may not be touched after this call. The
  // count lets a test match created against destroyed equalisers.
  void destroy() override {
    ++eqLog.destroyed;
    delete this;
  }
  void process(void*, int32_t) override { ++eqLog.processed; }
  int32_t setFilter(int32_t) override { return 0; }
  int32_t getFilter() override { return 0; }
  int32_t getFilterCount() override { return 1; }
  int32_t getBandCount() override { return 10; }
  void setBandValue(int32_t band, double value) override { eqLog.bands[band] = value; }
  double getDB(int32_t) override { return 0; }
  int32_t fitInPresetsFilter(double, double, double, double, double, double, double, double, double, double) override {
    return 0;
  }
};

// A free function, because its address is handed out as a library symbol and called through a
// plain function pointer.
aud::IEqualize* createFake() {
  ++eqLog.created;
  return new FakeEqualizer;
}

class FakeLibrary : public veko::CObject, public virtual veko::IDynamicLibrary {
public:
  // Knows a single symbol and gives null for the rest, as a library without that export would.
  void* getSymbol(const veko::String& name) override {
    return name.toStdString() == "createEqualizer" ? reinterpret_cast<void*>(&createFake) : nullptr;
  }
  bool isLoaded() override { return true; }
};

class FakeLoader : public veko::CObject, public virtual veko::IDynamicLibraryLoader {
public:
  // Any library name succeeds, so these tests do not check which library is asked for.
  veko::P<veko::IDynamicLibrary> loadLibrary(const veko::String&) override { return veko::makeP<FakeLibrary>(); }
  veko::P<veko::IDynamicLibrary> tryLoadLibrary(const veko::String&, veko::String&) override {
    return veko::makeP<FakeLibrary>();
  }
};

class TracklistAudioTrackTest : public ::testing::Test {
protected:
  void SetUp() override {
    eqLog = EqLog();
    TRACKWRIGHT_DeInitAll();
    veko::CGlobalObjFactory::getGlobal()->replaceSingleton(veko::getDynamicLibraryLoader(), veko::makeP<FakeLoader>());
    path = ::testing::TempDir() + "tracklist_track_" + std::to_string(::getpid()) + ".wav";
    // The file only has to exist, because open checks for it. Its content is not used, as the
    // sound comes from the fake handler.
    std::ofstream(path) << "x";
    handler = veko::makeP<FakePluginHandler>();
  }
  void TearDown() override {
    std::remove(path.c_str());
    TRACKWRIGHT_DeInitAll();
  }
  // The track starts at 5 s in the tracklist and by default plays source seconds 10 to 20, so at
  // normal speed tracklist time 8 is source time 13. An empty uri stands for the temporary file,
  // given as a file URI.
  veko::P<CTracklistAudioTrack> make(const std::string& modifiers, const std::string& uri = "", double start = 10,
                                     double end = 20) {
    // std::to_string writes six decimals and follows the process locale, so the locale needs a
    // decimal point here for the reader to accept the times.
    std::string xml = "<E><Tracks><Track><TrackStart>5</TrackStart><SourceStartTime>" + std::to_string(start) +
                      "</SourceStartTime><SourceEndTime>" + std::to_string(end) + "</SourceEndTime><Uri>" +
                      (uri.empty() ? "file://" + path : uri) + "</Uri><Modifiers>" + modifiers + "</Modifiers></Track></Tracks></E>";
    veko::P<veko::IArray> tracks = readEditorTracks(veko::String::fromUTF8(xml));
    auto* track = veko::castTo<CTrack>(tracks->getAt(0));
    return veko::makeP<CTracklistAudioTrack>(handler.get(), track, Rate, 2, 2, 0, nullptr);
  }
  std::string path;
  veko::P<FakePluginHandler> handler;
};

std::string modifier(const std::string& span, const std::string& kind) { return "<Modifier>" + span + kind + "</Modifier>"; }

} // namespace

// The source lasts 10 s. Speed 2 halves that with the converter alone and tempo 2 with the
// stretcher alone. Pitch 2 needs both: resampling by 2 and stretching by 0.5 cancel out, so 10 s
// remain. A tempo of 0 in a row means that no stretcher is expected.
TEST_F(TracklistAudioTrackTest, SpeedTempoAndPitchGiveTheirDurationsConverterAndStretcher) {
  struct Case { const char* kind; double duration; bool converter; float tempo; };
  for (const Case& c : {Case{"<TrackModifierSpeed><SpeedFactor>2</SpeedFactor></TrackModifierSpeed>", 5.0, true, 0},
                        Case{"<TrackModifierTempo><SpeedFactor>2</SpeedFactor></TrackModifierTempo>", 5.0, false, 2.0f},
                        Case{"<TrackModifierPitch><PitchFactor>2</PitchFactor></TrackModifierPitch>", 10.0, true, 0.5f},
                        Case{"", 10.0, false, 0}}) {
    auto track = make(c.kind[0] ? modifier("", c.kind) : "");
    // Asked before open, so the duration has to follow from the track's data and not from an
    // opened source.
    EXPECT_DOUBLE_EQ(c.duration, track->getDuration()) << c.kind;
    track->open();
    EXPECT_EQ(c.converter, track->hasConverter()) << c.kind;
    // A null stretcher casts to null as well, so rows without one need no separate check.
    auto* effect = dynamic_cast<soundtouch::effects::CSoundTouchEffect*>(track->getStretcher());
    if (c.tempo == 0) {
      EXPECT_FALSE(effect) << c.kind;
    } else {
      ASSERT_TRUE(effect) << c.kind;
      EXPECT_FLOAT_EQ(c.tempo, effect->getTempo());
      // The effect counts in source time: it begins at 10, the source start, and not at 5, the
      // track's place in the list.
      EXPECT_DOUBLE_EQ(10.0, effect->getStartTime());
    }
    EXPECT_TRUE(track->isOpened());
    veko::P<qmx2::audio::IAudioChunk> chunk = track->getNextAudioChunk();
    ASSERT_TRUE(chunk);
    EXPECT_GT(chunk->getSize(), 0);
    track->close();
    EXPECT_FALSE(track->isOpened());
  }
}

// The two failures differ in type and text: a path that does not exist gives CFileNotFoundError,
// while an existing file the handler cannot open gives CError.
TEST_F(TracklistAudioTrackTest, AMissingFileOrOneNoPluginOpensGiveTheirTexts) {
  auto missing = make("", "/nonexistent/none.wav");
  try {
    missing->open();
    FAIL();
  } catch (const veko::CFileNotFoundError& e) {
    EXPECT_NE(std::string::npos,
              e.getMessage().toStdString().find("source does not exist in CTracklistAudioTrack: "));
  }
  // The same file as a bare path opens too, so the existence check must cope with URIs with and
  // without a scheme.
  auto plainPath = make("", path);
  EXPECT_NO_THROW(plainPath->open());
  handler->opens = false;
  auto unopenable = make("");
  try {
    unopenable->open();
    FAIL();
  } catch (const veko::CError& e) {
    // The text is compared because the type alone would not tell this failure from others that
    // derive from CError.
    EXPECT_NE(std::string::npos, e.getMessage().toStdString().find("could not open source in CTracklistAudioTrack: "));
  }
}

// From 29.9 to 30 s there are 0.1 * 44100 = 4410 frames, which chunks of 1024 frames use up in
// five calls. Ten calls are therefore enough to get past the end.
TEST_F(TracklistAudioTrackTest, AfterTheSourceEndsEachCallGivesOneSecondOfSilence) {
  auto track = make("", "", 29.9, 30);
  track->open();
  for (int i = 0; i < 10; ++i) track->getNextAudioChunk();
  veko::P<qmx2::audio::IAudioChunk> chunk = track->getNextAudioChunk();
  ASSERT_TRUE(chunk);
  // A track that has run out keeps giving full chunks instead of null, so a caller cannot take
  // null as its sign of the end.
  EXPECT_EQ(Rate * 4, chunk->getSize());
  EXPECT_EQ(0.0, chunk->getTimestamp());
  std::vector<uint8_t> zeros(static_cast<size_t>(Rate * 4), 0);
  EXPECT_EQ(0, std::memcmp(zeros.data(), chunk->getData(), zeros.size()));
}

TEST_F(TracklistAudioTrackTest, AFadeScalesChunksInsideItsSpanOnly) {
  // The span 10..12 s holds the chunks from 10 s; 1024-frame chunks end past 12 s at the last one.
  auto track = make(modifier("<Timestamp>10</Timestamp><Duration>2</Duration>",
                             "<TrackModifierFade><StartValue>1</StartValue><EndValue>0</EndValue></TrackModifierFade>"));
  track->open();
  veko::P<qmx2::audio::IAudioChunk> first = track->getNextAudioChunk();
  auto* samples = reinterpret_cast<const int16_t*>(first->getData());
  EXPECT_EQ(1000, samples[0]);
  // Index 2 * 1000 is the left sample of frame 1000. The gain falls from 1 to 0 over 88200 frames,
  // so there it is 1 - 1000 / 88200, about 0.98866, and the sample is cut to 988.
  EXPECT_EQ(static_cast<int16_t>(1000 * (1.0f - 1.0f / Rate / 2.0f * 1000.0f)), samples[2 * 1000]);
  // Past the span, untouched.
  track->processCommand(qmx2::common::createSkipToTimeCommand(5 + 3).get());
  // The seek went to tracklist time 8, which is source time 13 and so behind the end of the fade
  // at 12.
  veko::P<qmx2::audio::IAudioChunk> later = track->getNextAudioChunk();
  EXPECT_EQ(1000, reinterpret_cast<const int16_t*>(later->getData())[0]);
}

// The bytes are little endian and signed, also for one-byte samples, where 0x9C is -100 and
// doubling it stops at -128 (0x80). In the three-byte row 0x400000 times 4 exceeds 0x7FFFFF and is
// held there. The four-byte row stays in range and shows plain scaling.
TEST(TracklistFadeTest, ScalesAndSaturatesPerSampleSize) {
  struct Case { int32_t bytes; std::vector<uint8_t> in; float gain; std::vector<uint8_t> out; };
  for (const Case& c : {Case{2, {0xFF, 0x7F, 0x00, 0x80}, 1.5f, {0xFF, 0x7F, 0x00, 0x80}},   // 32767, -32768 saturate
                        Case{2, {0xE8, 0x03, 0x18, 0xFC}, 0.5f, {0xF4, 0x01, 0x0C, 0xFE}},   // 1000, -1000 halved
                        Case{1, {100, 0x9C}, 2.0f, {127, 0x80}},                             // 100, -100 doubled
                        Case{3, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, 4.0f, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}},
                        Case{4, {0, 0, 0, 0x20, 0, 0, 0, 0xE0}, 2.0f, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}}}) {
    // applyFade works in place, so it gets a copy and the row stays intact.
    std::vector<uint8_t> data = c.in;
    CTracklistAudioTrack::applyFade(data.data(), 1, 2, c.bytes, 0.0f, 1.0f / Rate, 1.0f, c.gain, 0.0f);
    EXPECT_EQ(c.out, data) << c.bytes;
  }
}

TEST_F(TracklistAudioTrackTest, SetEqualizerChangesTheBandAndASeekRestoresTheText) {
  // The fade comes first only to move the equaliser to position 1 of the list. The equaliser's
  // span of 0 to 100 s covers the whole source range, so each chunk of the track passes through
  // it.
  auto track = make(modifier("", "<TrackModifierFade/>") +
                    modifier("<Duration>100</Duration>",
                             "<TrackModifierEqualizer><Values><Value Index=\"0\">3</Value><Value Index=\"1\">-2</Value>"
                             "</Values></TrackModifierEqualizer>"));
  track->open();
  EXPECT_EQ(1, eqLog.created);
  EXPECT_EQ((std::map<int32_t, double>{{0, 3.0}, {1, -2.0}}), eqLog.bands);
  // Position 1 of the modifier list is the equaliser; -1, 0 (a fade) and 5 change nothing.
  for (int32_t a : {-1, 0, 5}) {
    // The value 9 occurs nowhere else, so a command applied by mistake would show in band 0.
    auto ignored = veko::makeP<CSetEqualizerValueCommand>(veko::String(), a, 0, 9.0);
    track->processCommand(ignored.get());
  }
  EXPECT_EQ(3.0, eqLog.bands[0]);
  auto set = veko::makeP<CSetEqualizerValueCommand>(veko::String(), 1, 0, 7.0);
  track->processCommand(set.get());
  EXPECT_EQ(7.0, eqLog.bands[0]);
  track->getNextAudioChunk();
  // One chunk means one pass through the equaliser.
  EXPECT_EQ(1, eqLog.processed);
  track->processCommand(qmx2::common::createSkipToTimeCommand(6.0).get());
  // The seek builds a new equaliser from the values in the XML and destroys the old one, so the 7
  // set by command is lost. The log still held 7 before the seek, which shows that the 3 was
  // written again.
  EXPECT_EQ(3.0, eqLog.bands[0]);
  EXPECT_EQ(2, eqLog.created);
  EXPECT_EQ(1, eqLog.destroyed);
  track->close();
  // Closing destroys the second equaliser, so both that were created are gone.
  EXPECT_EQ(2, eqLog.destroyed);
}
