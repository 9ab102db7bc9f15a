/*
 * Builds track list sources, mostly from editor XML through the exported functions, and compares
 * the sound they give with levels or mixes computed here. Tests write WAV files into a temporary
 * folder, describe them with trackXml and editorXml, and pass the text to create, whose handles
 * the fixture destroys. Samples come back in one of three ways: an encoded file read by
 * wavSamples, chunks gathered by rendered, or floats that collect appends to the global fetched,
 * which has to be cleared before each new fetch. sourceOf reaches the C++ object behind a handle
 * where a test calls it directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qmx2/chunks/IAudioChunk.h"
#include "support/TrackwrightTestSupport.h"
#include "trackwright.h"
#include "trackwright/editor/CTracklistAudioSource.h"
#include "trackwright/app/CApp.h"
#include "trackwright/frame/CInstanceWrapper.h"
#include "qmx2/tracks/CAudioTracklist.h"
#include "qmx2/tracks/IAudioTrack.h"
#include "qmx2/tracks/ITrackCommand.h"
#include "qmx2/sources/CSilentAudioSource.h"
#include "trackwright/player/CPlayer.h"
#include "trackwright/soundtouch/CSoundTouch.h"
#include "veko/media/CNullAudioOutDevice.h"

namespace fs = std::filesystem;
using twtest::lastErrorMessage;
using twtest::lastErrorType;
using twtest::wide;

namespace {

constexpr int32_t Rate = 44100;
// The two levels differ in sign and size, so a sample shows whether it came from track A, track B
// or silence.
constexpr int16_t LevelA = 8000;
constexpr int16_t LevelB = -6000;

// Writes the low byte first whatever the host's byte order. The braces build the string from a
// list of chars, so zero bytes are kept: 16 gives the bytes 10 00 00 00 in hex.
std::string u32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
// Negative samples arrive as their two's complement value: -6000 is 59536, hex E890, and gives the
// bytes 90 E8.
std::string u16le(uint16_t v) { return std::string{char(v), char(v >> 8)}; }

// 16-bit stereo WAV holding one constant level.
std::string wavBytes(double seconds, int16_t level) {
  const auto frames = static_cast<size_t>(seconds * Rate);
  std::string pcm;
  pcm.reserve(frames * 4);
  // Two samples a frame, both channels alike: 10 s are 441000 frames, 882000 samples and 1764000
  // bytes.
  for (size_t i = 0; i < frames * 2; ++i) pcm += u16le(static_cast<uint16_t>(level));
  // The RIFF size leaves out its own first 8 bytes, so the 44 header bytes count as 36. The format
  // fields are PCM (1), 2 channels, the rate, 4 bytes a frame times the rate, 4 bytes a frame and
  // 16 bits a sample.
  return "RIFF" + u32(static_cast<uint32_t>(36 + pcm.size())) + "WAVEfmt " + u32(16) + u16le(1) + u16le(2) + u32(Rate) +
         u32(Rate * 4) + u16le(4) + u16le(16) + "data" + u32(static_cast<uint32_t>(pcm.size())) + pcm;
}

// 16-bit stereo WAV of the given interleaved samples.
std::string wavOf(const std::vector<int16_t>& samples) {
  std::string pcm;
  pcm.reserve(samples.size() * 2);
  for (int16_t v : samples) pcm += u16le(static_cast<uint16_t>(v));
  return "RIFF" + u32(static_cast<uint32_t>(36 + pcm.size())) + "WAVEfmt " + u32(16) + u16le(1) + u16le(2) + u32(Rate) +
         u32(Rate * 4) + u16le(4) + u16le(16) + "data" + u32(static_cast<uint32_t>(pcm.size())) + pcm;
}

// Two tones a channel, loud enough that mixing them saturates.
std::vector<int16_t> tones(double seconds, double freq, double amplitude) {
  const auto frames = static_cast<size_t>(seconds * Rate);
  std::vector<int16_t> samples(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / Rate;
    // The amplitude must stay within 32767, as the cast to int16_t does not clamp.
    samples[2 * i] = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * freq * t));
    // The right channel runs at 1.5 times the frequency with a phase offset, 660 Hz beside 440 Hz,
    // so swapped or shifted channels do not match.
    samples[2 * i + 1] = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * freq * 1.5 * t + 1.0));
  }
  return samples;
}

// The list's mixing rule in its plain form.
int16_t mixed(int16_t a, int16_t b) {
  const int32_t x = a, y = b;
  // For equal signs the product term bends the sum back into range: 20000 and 20000 give 40000 -
  // 12207 = 27793, and two full-scale values give full scale again. The largest product is 2^30,
  // which fits in 32 bits.
  if (x < 0 && y < 0) return static_cast<int16_t>(x + y + (x * y) / 32768);
  if (x > 0 && y > 0) return static_cast<int16_t>(x + y - (x * y) / 32767);
  // With opposite signs or a zero the sum cannot leave the 16-bit range, so nothing is taken off.
  return static_cast<int16_t>(x + y);
}

// Every sample the source gives from open to its end.
std::vector<int16_t> rendered(trackwright::CTracklistAudioSource& source) {
  std::vector<int16_t> out;
  source.open();
  while (!source.isEOF()) {
    veko::P<qmx2::audio::IAudioChunk> chunk = source.getNextAudioChunk();
    // A missing chunk also ends the loop, so a source that never reports its end cannot hang the
    // test here.
    if (!chunk) break;
    auto* s = reinterpret_cast<const int16_t*>(chunk->getData());
    // getSize() counts bytes, hence the division by 2. The samples are copied out before the chunk
    // is let go.
    out.insert(out.end(), s, s + chunk->getSize() / 2);
  }
  source.close();
  return out;
}

// The samples of the "data" chunk of a 16-bit WAV file.
std::vector<int16_t> wavSamples(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The search starts after the 12 bytes of RIFF, size and WAVE, so a size field cannot be taken
  // for the tag.
  size_t at = bytes.find("data", 12);
  if (at == std::string::npos || at + 8 > bytes.size()) return {};
  // Skips the tag and the size field, 8 bytes, and takes everything up to the end of the file, so
  // "data" has to be the last chunk.
  std::vector<int16_t> samples((bytes.size() - at - 8) / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // A plain char may be signed; without the cast a low byte such as 90 hex would extend its sign
    // and overwrite the high byte in the OR.
    auto lo = static_cast<uint8_t>(bytes[at + 8 + 2 * i]);
    auto hi = static_cast<uint8_t>(bytes[at + 9 + 2 * i]);
    samples[i] = static_cast<int16_t>(lo | (hi << 8));
  }
  return samples;
}

std::string trackXml(double start, const fs::path& file, double sourceEnd, const std::string& modifiers = "") {
  // std::to_string writes six decimals, so 20 becomes 20.000000. The file path goes in unescaped
  // and therefore must not hold characters that XML reserves.
  return "<Track><TrackStart>" + std::to_string(start) + "</TrackStart><SourceStartTime>0</SourceStartTime>"
         "<SourceEndTime>" + std::to_string(sourceEnd) + "</SourceEndTime><Uri>" + file.string() + "</Uri><Modifiers>" +
         modifiers + "</Modifiers></Track>";
}

std::string editorXml(const std::string& tracks) { return "<Editor><Tracks>" + tracks + "</Tracks></Editor>"; }

// The library started with the real program folder, so WAV files open
// through the real read plug-ins.
class EditorSource : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_BIN_DIR, 1);
    ASSERT_EQ(0, TRACKWRIGHT_InitStartup());
    // The process id keeps test processes that run at the same time out of each other's files.
    folder = fs::path(::testing::TempDir()) / ("editor_source_" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    // Handles are destroyed while the library is still up; only then is it shut down and the
    // folder with their files removed.
    for (TRACKWRIGHT_Handle* h : handles) TRACKWRIGHT_Handle_Destroy(h);
    TRACKWRIGHT_DeInitAll();
    std::error_code ignored;
    // The overload with an error code does not throw when the folder cannot be removed.
    fs::remove_all(folder, ignored);
  }
  fs::path write(const std::string& name, const std::string& bytes) {
    fs::path p = folder / name;
    // The temporary stream is closed at the end of this statement, so the bytes are written before
    // the path is handed out.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  TRACKWRIGHT_Handle* create(const std::string& xml) {
    std::u16string text = wide(xml);
    TRACKWRIGHT_Handle* h = TRACKWRIGHT_CreateAudioSourceFromEditorXml(text.c_str(), Rate, 2, 2);
    // A failed call returns null to the test and stores nothing, so TearDown destroys real handles
    // only.
    if (h) handles.push_back(h);
    return h;
  }
  static veko::P<trackwright::CTracklistAudioSource> sourceOf(TRACKWRIGHT_Handle* h) {
    return veko::CInstanceWrapper::access<trackwright::CTracklistAudioSource>(h);
  }
  fs::path folder;
  std::vector<TRACKWRIGHT_Handle*> handles;
};

// A silent track that keeps the names of the commands it gets.
class RecordingTrack : public veko::CObject, public virtual qmx2::audio::IAudioTrack {
public:
  // Names in order of arrival, repeats included, so a test can tell one delivery from two.
  std::vector<std::string> commands;
  int32_t getBufferStatus() override { return 100; }
  void processCommand(qmx2::common::ITrackCommand* command) override {
    commands.push_back(command->getName().toStdString());
  }
  veko::String getId() override { return veko::String::fromLatin1(""); }
  void setId(const veko::String&) override {}
  bool isOpened() override { return opened; }
  void open() override { opened = true; }
  void close() override { opened = false; }
  int32_t getSortIndex() override { return 0; }
  double getStartTime() override { return 0.0; }
  double getDuration() override { return 1.0; }
  bool isEnabled() override { return true; }
  veko::String getDescription() override { return veko::String::fromLatin1("recording"); }
  int32_t getSampleRate() override { return Rate; }
  int32_t getChannelCount() override { return 2; }
  int32_t getBytesPerSample() override { return 2; }
  // No chunk at all: the track contributes no sound of its own.
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override { return nullptr; }
  bool opened = false;
};

// Global because the callback gets no pointer to data of the caller's.
std::vector<float> fetched;

uint8_t collect(TRACKWRIGHT_Handle*, double, const float* samples, int32_t count, int32_t) {
  // count is the number of floats, not of points. Each call appends, so one fetch may arrive in
  // several blocks.
  fetched.insert(fetched.end(), samples, samples + count);
  return 1;
}

} // namespace

TEST_F(EditorSource, TwoTracksWithAGapEncodeToThirtySecondsWithSilenceBetween) {
  fs::path a = write("a.wav", wavBytes(10.0, LevelA));
  fs::path b = write("b.wav", wavBytes(10.0, LevelB));
  TRACKWRIGHT_Handle* source = create(editorXml(trackXml(0, a, 10) + trackXml(20, b, 10)));
  ASSERT_NE(nullptr, source) << lastErrorMessage();
  // The last track starts at 20 s and lasts 10 s; the gap from 10 to 20 s counts as part of the
  // list.
  EXPECT_DOUBLE_EQ(30.0, TRACKWRIGHT_AudioSource_GetDuration(source));
  // Asking for the length must leave the source closed.
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_IsOpened(source));

  const fs::path out = folder / "mix.wav";
  std::u16string outUri = wide(out.string());
  TRACKWRIGHT_Handle* format = TRACKWRIGHT_CreateAudioFormatFromURI(outUri.c_str(), Rate, 2, 2, 0.0, 0, 0, 0);
  ASSERT_NE(nullptr, format) << lastErrorMessage();
  handles.push_back(format);
  TRACKWRIGHT_Handle* encoder = TRACKWRIGHT_CreateAudioEncoder(source, format);
  ASSERT_NE(nullptr, encoder) << lastErrorMessage();
  handles.push_back(encoder);
  ASSERT_EQ(0, TRACKWRIGHT_AudioEncoder_Encode(encoder)) << lastErrorMessage();

  std::vector<int16_t> samples = wavSamples(out);
  const size_t frames = samples.size() / 2;
  // The mix comes in whole blocks of 2000 frames.
  EXPECT_GE(frames, static_cast<size_t>(30 * Rate));
  // 30 s are 1323000 frames or 661.5 blocks; rounded up to 662 blocks that is 1324000 frames,
  // inside this bound.
  EXPECT_LE(frames, static_cast<size_t>(30 * Rate + 2000));
  size_t wrong = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / Rate;
    // Leaves out 1 ms, about 44 frames, on each side of both changes, and everything after 29.999
    // s, where the padding of the last block lies.
    if (std::abs(t - 10.0) < 0.001 || std::abs(t - 20.0) < 0.001 || t > 29.999) continue;
    const int16_t expected = t < 10.0 ? LevelA : t < 20.0 ? 0 : LevelB;
    // Mismatches are counted and checked once at the end, so a broken mix gives one failure and
    // not a million.
    for (int c = 0; c < 2; ++c) wrong += samples[2 * i + c] != expected;
  }
  EXPECT_EQ(0u, wrong);
}

TEST_F(EditorSource, SpeedTwoHalvesATrackAndTheSourceIsReadAsFast) {
  fs::path a = write("a.wav", wavBytes(10.0, LevelA));
  TRACKWRIGHT_Handle* source = create(editorXml(trackXml(
      0, a, 10, "<Modifier><TrackModifierSpeed><SpeedFactor>2</SpeedFactor></TrackModifierSpeed></Modifier>")));
  ASSERT_NE(nullptr, source) << lastErrorMessage();
  // 10 s of source at speed 2 take 5 s in the list.
  EXPECT_DOUBLE_EQ(5.0, TRACKWRIGHT_AudioSource_GetDuration(source));
  // One frame every 10 ms: sound for the first 5 s only.
  fetched.clear();
  ASSERT_EQ(1, TRACKWRIGHT_AudioSource_FetchStreamSamples(source, &collect, 0.01, 0)) << lastErrorMessage();
  // A point holds one float for each of the two channels.
  const size_t points = fetched.size() / 2;
  // 5 s at 100 points a second are 500 points; the bounds leave room because points arrive in
  // whole blocks.
  ASSERT_GE(points, 400u);
  EXPECT_LE(points, 520u);
  // The fetch gives samples scaled to 1.0: 8000 / 32768 is about 0.244.
  const float level = LevelA / 32768.0f;
  // Checks points 2 to 489, from 0.02 s to 4.89 s. If the source were read at normal speed the
  // level would look the same, so it is the length above that shows the speed.
  for (size_t i = 2; i < 490 && i < points; ++i) {
    const double t = static_cast<double>(i) / 100.0;
    EXPECT_NEAR(t < 4.95 ? level : 0.0f, fetched[2 * i], 0.01f) << "at " << t;
  }
}

TEST_F(EditorSource, AMissingFileStillGivesAHandleAndFailsAtPlayback) {
  TRACKWRIGHT_Handle* source = create(editorXml(trackXml(0, folder / "none.wav", 10)));
  ASSERT_NE(nullptr, source) << lastErrorMessage();
  // The length comes from the times in the XML, so it is known without the file.
  EXPECT_DOUBLE_EQ(10.0, sourceOf(source)->getDuration());
  fetched.clear();
  // 0 is the failure answer here, where a fetch that works gives 1. The missing file is noticed
  // only now, when samples are needed.
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_FetchStreamSamples(source, &collect, 0.1, 0));
  const std::string message = lastErrorMessage();
  EXPECT_NE(std::string::npos, message.find("source does not exist in CTracklistAudioTrack: ")) << message;
  EXPECT_NE(std::string::npos, message.find("none.wav")) << message;
}

TEST_F(EditorSource, GetDurationOfAListWhoseFilesAreMissingAnswersWithoutOpeningIt) {
  TRACKWRIGHT_Handle* source =
      create(editorXml(trackXml(0, folder / "none.wav", 10) + trackXml(10, folder / "gone.wav", 5)));
  ASSERT_NE(nullptr, source) << lastErrorMessage();
  EXPECT_DOUBLE_EQ(15.0, TRACKWRIGHT_AudioSource_GetDuration(source)) << lastErrorMessage();
  // "<null>" is what the helper gives when no error is recorded, so the missing files have raised
  // none.
  EXPECT_EQ("<null>", lastErrorMessage());
  EXPECT_EQ(0, TRACKWRIGHT_AudioSource_IsOpened(source));
}

// Times are checked before a list is made: huge, NaN and infinite ones
// give no handle and say why (1e10 s was taken, and the list never ended).
TEST_F(EditorSource, HugeTimesGiveNoHandleAndSayWhy) {
  fs::path a = write("a.wav", wavBytes(1.0, LevelA));
  // Takes the times as text, because forms such as "1e10" and "nan" have to reach the parser
  // exactly as written.
  const auto track = [&](const std::string& start, const std::string& end) {
    return editorXml("<Track><TrackStart>" + start + "</TrackStart><SourceEndTime>" + end + "</SourceEndTime><Uri>" +
                     a.string() + "</Uri></Track>");
  };
  // The first five pairs have a bad track start, the last a bad source end, so both fields are
  // checked.
  for (const auto& [start, end] : std::vector<std::pair<std::string, std::string>>{
           {"100000000", "1"}, {"1e10", "1"}, {"1e308", "1"}, {"nan", "1"}, {"inf", "1"}, {"0", "1e10"}}) {
    // Adds the pair to the message of each failure inside the loop, which would otherwise not say
    // which case broke.
    SCOPED_TRACE(start + " " + end);
    EXPECT_EQ(nullptr, create(track(start, end)));
    EXPECT_NE(std::string::npos, lastErrorMessage().find("is no time from 0 to 604800 s")) << lastErrorMessage();
  }
}

// Late starts play to their end: 90,000 s, and 100,000 s, past 2^32 frames
// at 44.1 kHz, which a 32-bit position never passed (its length read
// 97391.5 s and fetching never ended).
TEST_F(EditorSource, ALateStartStillFinishes) {
  fs::path a = write("a.wav", wavBytes(1.0, LevelA));
  // 90000 s are 3969000000 frames, past 2^31 but below 2^32; 100000 s are 4410000000 frames, past
  // 2^32 = 4294967296.
  for (double start : {90000.0, 100000.0}) {
    SCOPED_TRACE(start);
    TRACKWRIGHT_Handle* source = create(editorXml(trackXml(start, a, 1)));
    ASSERT_NE(nullptr, source) << lastErrorMessage();
    ASSERT_DOUBLE_EQ(start + 1, TRACKWRIGHT_AudioSource_GetDuration(source));
    ASSERT_EQ(0, TRACKWRIGHT_AudioSource_Open(source)) << lastErrorMessage();
    // Jumps to half a second before the track, so the test does not have to pull more than a day
    // of silence.
    sourceOf(source)->skipToTime(start - 0.5);
    fetched.clear();
    ASSERT_EQ(1, TRACKWRIGHT_AudioSource_FetchStreamSamples(source, &collect, 0.01, 0)) << lastErrorMessage();
    // Half a second of silence, then the track (whole blocks of points
    // reach the callback).
    ASSERT_GE(fetched.size() / 2, 100u);
    // Point 25 lies 0.25 s after the jump and still in the silence; point 75 lies 0.75 s after it,
    // 0.25 s into the track.
    EXPECT_NEAR(fetched[2 * 25], 0.0f, 0.01f);
    EXPECT_NEAR(fetched[2 * 75], LevelA / 32768.0f, 0.01f);
  }
}

TEST_F(EditorSource, ANullOrBadTextGivesNoHandleAndTheLastError) {
  EXPECT_EQ(nullptr, TRACKWRIGHT_CreateAudioSourceFromEditorXml(nullptr, Rate, 2, 2));
  EXPECT_NE("<null>", lastErrorType());
  // An empty text, one that is cut off and one without markup must all end as parse errors, not as
  // an empty list.
  for (const char* text : {"", "<Editor><Tracks>", "not xml at all"}) {
    EXPECT_EQ(nullptr, create(text)) << text;
    EXPECT_NE(std::string::npos, lastErrorMessage().find("XML Parse Error")) << text;
  }
  // A good text afterwards clears the record.
  ASSERT_NE(nullptr, create(editorXml("")));
  EXPECT_EQ("<null>", lastErrorMessage());
}

TEST_F(EditorSource, AnEmptyListIsSilenceOfLengthZeroWithTheFixedAnswers) {
  TRACKWRIGHT_Handle* handle = create(editorXml(""));
  ASSERT_NE(nullptr, handle) << lastErrorMessage();
  veko::P<trackwright::CTracklistAudioSource> source = sourceOf(handle);
  ASSERT_TRUE(source);
  EXPECT_DOUBLE_EQ(0.0, source->getDuration());
  // A source that is not open reports its end anyway, so the check after open() below is the one
  // that speaks for the empty list.
  EXPECT_TRUE(source->isEOF());
  EXPECT_EQ("XMLAudioSource", source->getPluginName().toStdString());
  EXPECT_EQ(100, source->getBufferStatus());
  EXPECT_DOUBLE_EQ(0.0, source->getStartTime());
  EXPECT_FALSE(source->getURI());
  EXPECT_EQ(Rate, source->getSampleRate());
  EXPECT_EQ(2, source->getChannelCount());
  EXPECT_EQ(2, source->getBytesPerSample());
  ASSERT_EQ(1, source->getAudioStreamInfos()->getCount());
  EXPECT_EQ("und", source->getAudioStreamInfos()->getAudioInfo(0)->getLanguage().toStdString());
  source->open();
  EXPECT_TRUE(source->isEOF());
  EXPECT_EQ(100, source->getBufferStatus());
}

TEST_F(EditorSource, ASecondOpenKeepsThePendingChunkAndASeekMovesTheList) {
  fs::path a = write("a.wav", wavBytes(10.0, LevelA));
  fs::path b = write("b.wav", wavBytes(10.0, LevelB));
  TRACKWRIGHT_Handle* handle = create(editorXml(trackXml(0, a, 10) + trackXml(20, b, 10)));
  ASSERT_NE(nullptr, handle) << lastErrorMessage();
  veko::P<trackwright::CTracklistAudioSource> source = sourceOf(handle);
  ASSERT_TRUE(source);
  // True although the list has tracks: before open() no chunk is waiting.
  EXPECT_TRUE(source->isEOF());
  source->open();
  EXPECT_TRUE(source->isOpened());
  EXPECT_FALSE(source->isEOF());
  // If the second open fetched again, the chunk from time 0 would be lost and the timestamp below
  // would be later.
  source->open();
  veko::P<qmx2::audio::IAudioChunk> first = source->getNextAudioChunk();
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(0.0, first->getTimestamp());
  EXPECT_EQ(LevelA, reinterpret_cast<const int16_t*>(first->getData())[0]);

  // The chunk fetched before the seek still comes first.
  source->skipToTime(25.0);
  // Takes out and drops the chunk that was already waiting when the seek was made.
  source->getNextAudioChunk();
  veko::P<qmx2::audio::IAudioChunk> after = source->getNextAudioChunk();
  ASSERT_TRUE(after);
  // A block of 2000 frames lasts about 45 ms, so the chunk may start slightly off the time asked
  // for.
  EXPECT_NEAR(25.0, after->getTimestamp(), 0.1);
  EXPECT_EQ(LevelB, reinterpret_cast<const int16_t*>(after->getData())[0]);

  size_t chunks = 0;
  // The limit stops a list that never ends. The 5 s left are 220500 frames, about 110 blocks of
  // 2000, far below 1000.
  while (!source->isEOF() && chunks < 1000) {
    ASSERT_TRUE(source->getNextAudioChunk());
    ++chunks;
  }
  EXPECT_LT(chunks, 1000u);
  source->close();
  EXPECT_FALSE(source->isOpened());
  EXPECT_TRUE(source->isEOF());
  // Opened again, it starts over.
  source->skipToTime(0.0);
  source->open();
  veko::P<qmx2::audio::IAudioChunk> again = source->getNextAudioChunk();
  ASSERT_TRUE(again);
  EXPECT_EQ(LevelA, reinterpret_cast<const int16_t*>(again->getData())[0]);
}

TEST_F(EditorSource, TempoAndPitchGiveTheirLengthsThroughTheExport) {
  fs::path a = write("a.wav", wavBytes(10.0, LevelA));
  struct Case { const char* modifier; double duration; };
  // Tempo 2 halves the 10 s to 5 s, while pitch 2 leaves the length alone. With the start at 3 s
  // the lists last 8 s and 13 s.
  for (const Case& c : {Case{"<TrackModifierTempo><SpeedFactor>2</SpeedFactor></TrackModifierTempo>", 5.0},
                        Case{"<TrackModifierPitch><PitchFactor>2</PitchFactor></TrackModifierPitch>", 10.0}}) {
    TRACKWRIGHT_Handle* source =
        create(editorXml(trackXml(3, a, 10, std::string("<Modifier>") + c.modifier + "</Modifier>")));
    ASSERT_NE(nullptr, source) << lastErrorMessage();
    EXPECT_DOUBLE_EQ(3.0 + c.duration, TRACKWRIGHT_AudioSource_GetDuration(source)) << c.modifier;
    fetched.clear();
    ASSERT_EQ(1, TRACKWRIGHT_AudioSource_FetchStreamSamples(source, &collect, 0.01, 0)) << lastErrorMessage();
    // Silence before the track, sound inside it.
    const size_t points = fetched.size() / 2;
    ASSERT_GE(points, static_cast<size_t>((3.0 + c.duration) * 100 - 100)) << c.modifier;
    // Point 100 is at 1 s, before the track starts at 3 s.
    EXPECT_EQ(0.0f, fetched[2 * 100]) << c.modifier;
    // The middle of the track: point 550 for tempo, point 800 for pitch. The stretched level is
    // not fixed exactly, so the check asks only for sound.
    EXPECT_NE(0.0f, fetched[2 * static_cast<size_t>((3.0 + c.duration / 2) * 100)]) << c.modifier;
  }
}

TEST_F(EditorSource, SendCommandHandsTheCommandToEveryTrackOfTheList) {
  veko::P<veko::IMemoryManager> memory = trackwright::currentApp()->getTempDataMemoryManager();
  // The list is put together by hand, since editor XML describes tracks by file and could not hold
  // a RecordingTrack.
  auto list = veko::makeP<qmx2::audio::CAudioTracklist>(false, memory.get(), Rate, 2, 2, 4000, 0.0, 0);
  auto first = veko::makeP<RecordingTrack>();
  auto second = veko::makeP<RecordingTrack>();
  list->addTrack(first.get());
  list->addTrack(second.get());
  auto source = veko::makeP<trackwright::CTracklistAudioSource>(list.get());
  TRACKWRIGHT_Handle* command = TRACKWRIGHT_CreateSetEqualizerTrackCommand(u"", 0, 3, 6.0);
  ASSERT_NE(nullptr, command) << lastErrorMessage();
  handles.push_back(command);
  source->sendCommand(veko::CInstanceWrapper::access<qmx2::common::ITrackCommand>(command).get());
  for (RecordingTrack* track : {first.get(), second.get()}) {
    // Exactly one command for each track: neither skipped nor delivered twice.
    ASSERT_EQ(1u, track->commands.size());
    EXPECT_EQ("SetEqualizerValueCommand", track->commands[0]);
  }
  // Destroyed while open, the source closes its list and so its tracks.
  source->open();
  // One open track is enough here; after the source is gone both have to be closed.
  EXPECT_TRUE(first->isOpened() || second->isOpened());
  // Drops the test's reference to the source. The variable list still holds the track list, so the
  // closing has to come from the source and not from the list's own end.
  source = nullptr;
  EXPECT_FALSE(first->isOpened());
  EXPECT_FALSE(second->isOpened());
}

TEST_F(EditorSource, ThePlayerHandsItsCommandsToATrackListSourceOnly) {
  veko::P<veko::IMemoryManager> memory = trackwright::currentApp()->getTempDataMemoryManager();
  auto list = veko::makeP<qmx2::audio::CAudioTracklist>(false, memory.get(), Rate, 2, 2, 4000, 0.0, 0);
  auto track = veko::makeP<RecordingTrack>();
  list->addTrack(track.get());
  auto source = veko::makeP<trackwright::CTracklistAudioSource>(list.get());
  auto device = veko::makeP<veko::media::CNullAudioOutDevice>(Rate, 2, 2);
  auto player = veko::makeP<trackwright::CPlayer>(source.get(), device.get());
  // The export takes handles, so the player is wrapped; the fixture destroys the wrapper with the
  // others.
  TRACKWRIGHT_Handle* p = veko::wrapObject(player.get());
  handles.push_back(p);
  TRACKWRIGHT_Handle* command = TRACKWRIGHT_CreateSetEqualizerTrackCommand(u"", 0, 3, 6.0);
  ASSERT_NE(nullptr, command) << lastErrorMessage();
  handles.push_back(command);

  EXPECT_EQ(0, TRACKWRIGHT_Player_processCommand(p, command));
  ASSERT_EQ(1u, track->commands.size());
  EXPECT_EQ("SetEqualizerValueCommand", track->commands[0]);
  // Not a command: accepted and nothing reaches the tracks.
  EXPECT_EQ(0, TRACKWRIGHT_Player_processCommand(p, p));
  EXPECT_EQ(1u, track->commands.size());
  // The first handle is not a player, and that is an error, code 9, unlike a second handle of the
  // wrong kind.
  EXPECT_EQ(9, TRACKWRIGHT_Player_processCommand(command, command));

  // A player of another source ignores the command.
  auto silent = veko::makeP<qmx2::CSilentAudioSource>(memory.get(), 1.0, Rate, 2, 2);
  auto plain = veko::makeP<trackwright::CPlayer>(silent.get(), device.get());
  TRACKWRIGHT_Handle* q = veko::wrapObject(plain.get());
  handles.push_back(q);
  // The same command handle is used again. The answer is 0 as before, and the count of 1 shows
  // that it did not reach the first player's track.
  EXPECT_EQ(0, TRACKWRIGHT_Player_processCommand(q, command));
  EXPECT_EQ(1u, track->commands.size());
}

// The whole chain (the list's silent track, the unifier, the mix, a gain
// modifier) gives byte for byte the samples mixed directly from the files.
TEST_F(EditorSource, OverlappingTracksComeOutAsTheirDirectMix) {
  // Halved, A peaks at 13000 and B at 24000, so their sum can reach 37000 and pass the 16-bit
  // limit. The mixing rule then gives 37000 - 9521 = 27479, which a plain sum would not.
  const std::vector<int16_t> a = tones(3.0, 440.0, 26000.0);
  const std::vector<int16_t> b = tones(2.0, 97.0, 24000.0);
  fs::path fileA = write("a.wav", wavOf(a));
  fs::path fileB = write("b.wav", wavOf(b));
  // Equal start and end values: a constant gain over every chunk of A.
  const std::string half = "<Modifier><Timestamp>0</Timestamp><Duration>4</Duration><TrackModifierFade>"
                           "<StartValue>0.5</StartValue><EndValue>0.5</EndValue></TrackModifierFade></Modifier>";
  // The gain lasts 4 s and the track 3 s, so it covers the whole of A. B ends after 2 s and leaves
  // A alone for the last second.
  TRACKWRIGHT_Handle* handle = create(editorXml(trackXml(0, fileA, 3, half) + trackXml(0, fileB, 2)));
  ASSERT_NE(nullptr, handle) << lastErrorMessage();
  std::vector<int16_t> out = rendered(*sourceOf(handle));

  ASSERT_GE(out.size(), a.size());
  size_t wrong = 0, first = out.size();
  // Runs over the whole output, so padding after the end of A is checked to be silence too.
  for (size_t i = 0; i < out.size(); ++i) {
    // The gain modifier rounds towards zero: 3 becomes 1 and -3 becomes -1.
    const int16_t fromA = i < a.size() ? static_cast<int16_t>(std::trunc(a[i] * 0.5)) : 0;
    const int16_t fromB = i < b.size() ? b[i] : 0;
    if (out[i] != mixed(fromA, fromB)) {
      ++wrong;
      // Keeps the smallest index that failed; it starts at out.size(), which means none did.
      first = std::min(first, i);
    }
  }
  EXPECT_EQ(0u, wrong) << "first at frame " << first / 2;
}

// A tempo track is SoundTouch's own output for the whole file, mixed with
// a plain track where they overlap and alone after it.
TEST_F(EditorSource, ATempoTrackIsTheStretcherOutputMixedDirectly) {
  const std::vector<int16_t> a = tones(1.0, 440.0, 20000.0);
  const std::vector<int16_t> b = tones(4.0, 180.0, 22000.0);
  fs::path fileA = write("a.wav", wavOf(a));
  fs::path fileB = write("b.wav", wavOf(b));
  const std::string tempo = "<Modifier><Timestamp>0</Timestamp><Duration>4</Duration><TrackModifierTempo>"
                            "<SpeedFactor>1.25</SpeedFactor></TrackModifierTempo></Modifier>";
  TRACKWRIGHT_Handle* handle = create(editorXml(trackXml(0, fileA, 1) + trackXml(0, fileB, 4, tempo)));
  ASSERT_NE(nullptr, handle) << lastErrorMessage();
  std::vector<int16_t> out = rendered(*sourceOf(handle));

  soundtouch::handler::CSoundTouch direct(Rate, 2);
  direct.setTempo(1.25f);
  // SoundTouch counts in frames, so the number of samples is halved for two channels.
  direct.putSamples(b.data(), static_cast<uint32_t>(b.size() / 2));
  // Pushes out the samples still held inside the stretcher; without it the end of the track would
  // be missing from the reference.
  direct.flush();
  // At tempo 1.25 the output is about 0.8 of the input, so twice the input size leaves ample room
  // for a single read.
  std::vector<int16_t> stretched(b.size() * 2);
  int32_t got = direct.receiveSamples(stretched.data(), static_cast<uint32_t>(stretched.size() / 2));
  ASSERT_GT(got, 0);
  // Cuts the buffer to the frames received, so unused zeros are not compared.
  stretched.resize(static_cast<size_t>(got) * 2);

  // The list ends with the track at 3.2 s; the flushed tail may pass it.
  const size_t compared = std::min(out.size(), stretched.size());
  // 3.1 of the 3.2 s must be there, so a short output cannot pass by leaving little to compare.
  ASSERT_GE(compared, static_cast<size_t>(3.1 * Rate * 2));
  size_t wrong = 0, first = compared;
  for (size_t i = 0; i < compared; ++i) {
    // After the first second A is over and counts as 0, which mixed() passes through as the
    // stretched sample unchanged.
    if (out[i] != mixed(i < a.size() ? a[i] : int16_t{0}, stretched[i])) {
      ++wrong;
      first = std::min(first, i);
    }
  }
  EXPECT_EQ(0u, wrong) << "first at frame " << first / 2;
}
