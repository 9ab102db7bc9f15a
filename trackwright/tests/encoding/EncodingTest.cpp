/*
 * Runs sources built in memory through the exported encoder into a fresh temporary folder, then
 * checks the return codes, the bytes written and the files left behind. A typical test wraps a
 * source, makes a format for an output name, joins the two in an encoder, encodes, and destroys
 * the handles. Progress goes through a plain function callback, so its log and its cancel point
 * are globals that the fixture resets before each test. The error texts come from the last error
 * record, which must be read before another export clears it.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "qmx2/context/IQMXContext.h"
#include "support/TrackwrightTestSupport.h"
#include "trackwright/app/CApp.h"
#include "veko/uri/CURI.h"

namespace {

using namespace twtest;

// The callback type has no user pointer, so the callback and the tests share these two globals.
std::vector<double> reports;
// The report count at which the callback asks to stop. A size is never -1, so -1 means no cancel.
int32_t cancelAt = -1;

// Returning 0 cancels the encode and 1 lets it go on. The report is stored before the count is
// compared, so with cancelAt 4 the fourth report is in the log and is also the one that cancels.
uint8_t record(double progress, int32_t reserved) {
  EXPECT_EQ(0, reserved);
  reports.push_back(progress);
  return static_cast<int32_t>(reports.size()) == cancelAt ? 0 : 1;
}

// Gives each test a started library and a folder of its own. The process id and the test name are
// both part of the folder name, so test processes running side by side don't share outputs.
class Encoding : public StartedLibrary {
protected:
  std::filesystem::path folder;
  void SetUp() override {
    StartedLibrary::SetUp();
    reports.clear();
    cancelAt = -1;
    folder = std::filesystem::temp_directory_path() /
             ("twencode-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    // The folder goes first, while the library is still up.
    std::filesystem::remove_all(folder);
    StartedLibrary::TearDown();
  }
  // Makes a format for a file in the test's folder, with 2 channels of 2 bytes each, so a frame
  // takes 4 bytes. The zero defaults leave quality and bit rates unset.
  TRACKWRIGHT_Handle* makeFormat(const std::string& name, double quality = 0.0, int32_t n = 0, int32_t mi = 0,
                                 int32_t ma = 0, int32_t rate = 44100) {
    std::u16string uri = wide((folder / name).string());
    return TRACKWRIGHT_CreateAudioFormatFromURI(uri.c_str(), rate, 2, 2, quality, n, mi, ma);
  }
  // Reads back the text noted under the test's key in the application's write context. The id 996
  // and the key must match those used to clear it in the quality test.
  std::string settings() {
    veko::P<veko::IURI> key = veko::CURI::create(veko::String::fromLatin1("twtest:settings"));
    return trackwright::currentApp()->getWriteContext()->getUriSetting(996, *key).toStdString();
  }
};

// The source and the writer agree on rate and channels here, so the samples must come through bit
// for bit.
TEST_F(Encoding, WavToWavKeepsEverySampleAndReportsZeroToOne) {
  auto source = veko::makeP<RampSource>(5.0);
  TRACKWRIGHT_Handle* s = wrap(source.get());
  TRACKWRIGHT_Handle* f = makeFormat("out.wav");
  ASSERT_NE(nullptr, f) << lastErrorMessage();
  EXPECT_EQ(0, TRACKWRIGHT_AudioFormat_IsOpened(f));
  // One second is 44100 frames of 4 bytes after a 44 byte header: 176444.
  EXPECT_EQ(44 + 44100 * 4, TRACKWRIGHT_AudioFormat_GetEstiamtedFileSize(f, 1.0));
  TRACKWRIGHT_Handle* e = TRACKWRIGHT_CreateAudioEncoder(s, f);
  ASSERT_NE(nullptr, e) << lastErrorMessage();
  EXPECT_EQ(0, TRACKWRIGHT_AudioEncoder_SetCallback(e, &record));
  EXPECT_EQ(0, TRACKWRIGHT_AudioEncoder_Encode(e));
  EXPECT_EQ(0, TRACKWRIGHT_AudioFormat_IsOpened(f));
  // An assertion that ends the test, because front() and back() below need a log that isn't empty.
  ASSERT_GE(reports.size(), 4u);
  EXPECT_EQ(0.0, reports.front());
  EXPECT_EQ(1.0, reports.back());
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i], reports[i - 1]);

  std::ifstream in(folder / "out.wav", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 5 seconds give 882000 bytes of samples, 882044 with the header. The exact size also guards the
  // sample reads below against running past the end.
  ASSERT_EQ(44u + 5u * 44100u * 4u, bytes.size());
  const auto* pcm = reinterpret_cast<const int16_t*>(bytes.data() + 44);
  // The stride of 997 compares 222 of the 220500 frames, the last being 220337. As a prime it
  // keeps landing at different offsets within the chunks. The channels are interleaved, so frame
  // 997 sits at indexes 1994 and 1995.
  for (int64_t frame = 0; frame < 5 * 44100; frame += 997) {
    ASSERT_EQ(RampSource::sample(frame, 0), pcm[frame * 2]) << frame;
    ASSERT_EQ(RampSource::sample(frame, 1), pcm[frame * 2 + 1]) << frame;
  }
  for (TRACKWRIGHT_Handle* h : {e, f, s}) TRACKWRIGHT_Handle_Destroy(h);
}

// Names in the folder other than the ones given: what an encode left behind.
std::vector<std::string> otherFiles(const std::filesystem::path& folder, std::initializer_list<std::string> known) {
  std::vector<std::string> left;
  // Looks at the top level only and gives the names in no fixed order; the callers expect at most
  // one.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) left.push_back(name);
  }
  return left;
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A source that breaks after its first chunks, as a damaged file does.
class BreakingSource : public RampSource {
public:
  BreakingSource() : RampSource(10.0) {}
  int chunks = 0;
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    // Calls 1 to 150 pass through to the ramp and call 151 throws, so opening succeeds and the
    // failure comes while chunks are being read.
    if (++chunks > 150) throw qmx2::common::CQMXError(veko::String::fromLatin1("source broke midway"));
    return RampSource::getNextAudioChunk();
  }
};

// A source that reads a file of the test's.
class FileSource : public RampSource {
public:
  // Only the URI points at the file. The audio is still the one second ramp, so the file's content
  // need not be valid sound.
  explicit FileSource(const std::filesystem::path& path)
      : RampSource(1.0), uri(veko::CURI::create(veko::String::fromUTF8("file://" + path.string()))) {}
  veko::P<veko::IURI> getURI() override { return uri; }
  veko::P<veko::IURI> uri;
};

// Crosses two ways of stopping early with an output that is new or already there.
TEST_F(Encoding, CancelledOrFailedEncodeLeavesNoFileAndAnOldOutputAsItWas) {
  const struct {
    const char* name;
    bool cancel;
    bool existing;
  } cases[] = {{"cancel-new", true, false}, {"cancel-old", true, true}, {"fail-new", false, false},
               {"fail-old", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    const std::string out = std::string(c.name) + ".wav";
    if (c.existing) std::ofstream(folder / out, std::ios::binary) << "the old song";
    // Both branches must have one type, hence the explicit conversion of the breaking source to
    // its base pointer.
    veko::P<RampSource> source = c.cancel ? veko::makeP<RampSource>(10.0) : veko::P<RampSource>(veko::makeP<BreakingSource>());
    TRACKWRIGHT_Handle* s = wrap(source.get());
    TRACKWRIGHT_Handle* f = makeFormat(out);
    TRACKWRIGHT_Handle* e = TRACKWRIGHT_CreateAudioEncoder(s, f);
    ASSERT_NE(nullptr, e);
    TRACKWRIGHT_AudioEncoder_SetCallback(e, &record);
    cancelAt = c.cancel ? 4 : -1;  // the report at 0, then the third chunk's
    // A cancel counts as success and returns 0; a source that throws midway gives 10.
    EXPECT_EQ(c.cancel ? 0 : 10, TRACKWRIGHT_AudioEncoder_Encode(e));
    EXPECT_EQ(0, TRACKWRIGHT_AudioFormat_IsOpened(f));
    if (c.cancel) {
      EXPECT_EQ(0, TRACKWRIGHT_AudioSource_IsOpened(s));
    }
    if (c.existing) EXPECT_EQ("the old song", contentOf(folder / out));
    else EXPECT_FALSE(std::filesystem::exists(folder / out));
    // The output itself is left out of the list, so this catches temporary files under other
    // names.
    EXPECT_EQ(std::vector<std::string>{}, otherFiles(folder, {out}));
    for (TRACKWRIGHT_Handle* h : {e, f, s}) TRACKWRIGHT_Handle_Destroy(h);
    // Does nothing where the output was never made; remove reports a missing file by returning
    // false, not by throwing.
    std::filesystem::remove(folder / out);
  }
}

TEST_F(Encoding, FinishedEncodeReplacesAnOldOutputAndLeavesNothingElse) {
  std::ofstream(folder / "song.wav", std::ios::binary) << "the old song";
  // What a killed encode of the same output left: its process is gone.
  pid_t gone = ::fork();
  // _exit ends the child without running the exit handlers or flushing the buffers it copied from
  // the test process. The wait then reaps it, as an unreaped child would still hold its process
  // id.
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string stale = ".song.partial-" + std::to_string(gone) + "-0-0000abcd.wav";
  // The parent process is sure to be alive while the test runs, so its id stands for an encode
  // still in progress.
  const std::string running = ".song.partial-" + std::to_string(::getppid()) + "-0-0000abcd.wav";
  std::ofstream(folder / stale) << "half a song";
  std::ofstream(folder / running) << "being written";
  // Set on the old file to show that the finished output takes over its permissions.
  std::filesystem::permissions(folder / "song.wav", std::filesystem::perms(0640));
  auto source = veko::makeP<RampSource>(1.0);
  TRACKWRIGHT_Handle* s = wrap(source.get());
  TRACKWRIGHT_Handle* f = makeFormat("song.wav");
  TRACKWRIGHT_Handle* e = TRACKWRIGHT_CreateAudioEncoder(s, f);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(0, TRACKWRIGHT_AudioEncoder_Encode(e)) << lastErrorMessage();
  EXPECT_EQ(44u + 44100u * 4u, std::filesystem::file_size(folder / "song.wav"));
  EXPECT_EQ(std::filesystem::perms(0640),
            std::filesystem::status(folder / "song.wav").permissions() & std::filesystem::perms::mask);
  // The stale one is gone; one of a process that runs is not touched.
  EXPECT_EQ(std::vector<std::string>{running}, otherFiles(folder, {"song.wav"}));
  for (TRACKWRIGHT_Handle* h : {e, f, s}) TRACKWRIGHT_Handle_Destroy(h);
}

// Reaches one input file by its own path, a symbolic link, a hard link and a path with a detour,
// so comparing path texts wouldn't be enough. The last case is a real second file and must encode.
TEST_F(Encoding, OutputThatIsTheInputIsRefusedBeforeAnythingIsWritten) {
  std::ofstream(folder / "in.wav", std::ios::binary) << "the input";
  std::filesystem::create_symlink(folder / "in.wav", folder / "link.wav");
  std::filesystem::create_hard_link(folder / "in.wav", folder / "hard.wav");
  // Must exist for the system to resolve sub/../in.wav.
  std::filesystem::create_directories(folder / "sub");
  const struct {
    const char* output;
    bool refused;
  } cases[] = {{"in.wav", true}, {"link.wav", true}, {"hard.wav", true}, {"sub/../in.wav", true},
               {"other.wav", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    auto source = veko::makeP<FileSource>(folder / "in.wav");
    TRACKWRIGHT_Handle* s = wrap(source.get());
    TRACKWRIGHT_Handle* f = makeFormat(c.output);
    ASSERT_NE(nullptr, f);
    TRACKWRIGHT_Handle* e = TRACKWRIGHT_CreateAudioEncoder(s, f);
    if (c.refused) {
      EXPECT_EQ(nullptr, e);
      EXPECT_NE(std::string::npos, lastErrorMessage().find("The output is the input file itself: ")) << c.output;
    } else {
      ASSERT_NE(nullptr, e);
      EXPECT_EQ(0, TRACKWRIGHT_AudioEncoder_Encode(e)) << lastErrorMessage();
      TRACKWRIGHT_Handle_Destroy(e);
    }
    // A refusal comes when the encoder is created, before the source is opened; the accepted case
    // opens it once.
    EXPECT_EQ(c.refused ? 0 : 1, source->openCount);
    EXPECT_EQ("the input", contentOf(folder / "in.wav"));
    for (TRACKWRIGHT_Handle* h : {f, s}) TRACKWRIGHT_Handle_Destroy(h);
  }
}

// The cases differ only in file name and failOnOpen. Creating the encoder succeeds in all of them,
// and the failure shows up in Encode.
TEST_F(Encoding, FailureCodes) {
  const struct {
    const char* file;
    bool failingSource;
    int32_t code;
  } cases[] = {{"denied.wav", false, 11}, {"missing.wav", false, 13}, {"fine.wav", true, 10}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto source = veko::makeP<RampSource>(1.0);
    source->failOnOpen = c.failingSource;
    TRACKWRIGHT_Handle* s = wrap(source.get());
    TRACKWRIGHT_Handle* f = makeFormat(c.file);
    TRACKWRIGHT_Handle* e = TRACKWRIGHT_CreateAudioEncoder(s, f);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(c.code, TRACKWRIGHT_AudioEncoder_Encode(e));
    EXPECT_NE("<null>", lastErrorMessage());
    for (TRACKWRIGHT_Handle* h : {e, f, s}) TRACKWRIGHT_Handle_Destroy(h);
  }
  // Opening a format directly reports 5, not the encoder's codes, and closing it after the failed
  // open still succeeds.
  TRACKWRIGHT_Handle* f = makeFormat("denied2.wav");
  EXPECT_EQ(5, TRACKWRIGHT_AudioFormat_Open(f));
  EXPECT_EQ(0, TRACKWRIGHT_AudioFormat_Close(f));
  TRACKWRIGHT_Handle_Destroy(f);
}

// A quality of zero or below is dropped. The three bit rates travel together: one that isn't zero
// is enough to pass on all three, so 0,128,0 keeps its zeros and 192,-1,320 its -1.
TEST_F(Encoding, QualityAndBitRatesArePassedOnOnlyWhenSet) {
  const struct {
    double quality;
    int32_t n, mi, ma;
    const char* noted;
  } cases[] = {{0.0, 0, 0, 0, ""},
               {0.5, 0, 0, 0, "quality=0.500000;"},
               {-1.0, 0, 128, 0, "bitrate=0,128,0;"},
               {0.25, 192, -1, 320, "quality=0.250000;bitrate=192,-1,320;"}};
  for (auto& c : cases) {
    veko::P<veko::IURI> key = veko::CURI::create(veko::String::fromLatin1("twtest:settings"));
    // The setting lives in the application's context and would otherwise carry over from the case
    // before.
    trackwright::currentApp()->getWriteContext()->setUriSetting(996, *key, veko::String());
    TRACKWRIGHT_Handle* f = makeFormat("q.wav", c.quality, c.n, c.mi, c.ma);
    ASSERT_NE(nullptr, f);
    // Nothing has been encoded yet: the settings are already noted when the format is created.
    EXPECT_EQ(c.noted, settings());
    TRACKWRIGHT_Handle_Destroy(f);
  }
}

TEST_F(Encoding, WriterOfAnotherRateGetsEveryInputFrameConverted) {
  // The resampler's held-back tail comes out at the end: n input frames
  // give round(n * out / in) writer frames, give or take one.
  const struct {
    double seconds;
    int32_t inRate, inChannels, outRate;
  } cases[] = {{2.0, 44100, 2, 48000}, {0.3711, 44100, 2, 48000}, {2.0, 22050, 1, 44100},
               {1.0, 48000, 2, 44100}, {0.01, 44100, 2, 48000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.inRate) + " -> " + std::to_string(c.outRate) + ", " + std::to_string(c.seconds));
    auto source = veko::makeP<RampSource>(c.seconds, c.inRate, c.inChannels, 2);
    // Cuts off the part frame: 0.3711 s at 44100 Hz is 16365.51, so 16365 frames.
    const auto inFrames = static_cast<int64_t>(c.seconds * c.inRate);
    TRACKWRIGHT_Handle* s = wrap(source.get());
    TRACKWRIGHT_Handle* f = makeFormat("converted.wav", 0.0, 0, 0, 0, c.outRate);
    ASSERT_NE(nullptr, f);
    TRACKWRIGHT_Handle* e = TRACKWRIGHT_CreateAudioEncoder(s, f);
    ASSERT_NE(nullptr, e) << lastErrorMessage();
    EXPECT_EQ(0, TRACKWRIGHT_AudioEncoder_Encode(e)) << lastErrorMessage();
    for (TRACKWRIGHT_Handle* h : {e, f, s}) TRACKWRIGHT_Handle_Destroy(h);
    std::ifstream in(folder / "converted.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without this the unsigned subtraction below would wrap round for a file shorter than its
    // header.
    ASSERT_GT(bytes.size(), 44u);
    size_t pcmBytes = bytes.size() - 44;
    EXPECT_EQ(0u, pcmBytes % 4);
    const auto frames = static_cast<int64_t>(pcmBytes / 4);
    // For those 16365 frames to 48000 Hz this is 17812.24, rounded to 17812, so 17811 to 17813
    // pass. The 0.01 s case turns 441 frames into 480, where a lost tail would be a large share.
    const auto expected = static_cast<int64_t>(std::llround(static_cast<double>(inFrames) * c.outRate / c.inRate));
    EXPECT_LE(std::llabs(frames - expected), 1) << frames << " frames, " << expected << " expected";
    // A mono source feeds a writer of two channels, so both must hold the same sample.
    if (c.inChannels == 1) {
      const auto* pcm = reinterpret_cast<const int16_t*>(bytes.data() + 44);
      for (int64_t frame = 0; frame < frames; frame += 997) ASSERT_EQ(pcm[frame * 2], pcm[frame * 2 + 1]) << frame;
    }
  }
}

// An extension with no writer fails at creation with a null handle, not later on open.
TEST_F(Encoding, UnknownExtensionGivesNoWriter) {
  std::u16string none = wide((folder / "x.unknownext").string());
  EXPECT_EQ(nullptr, TRACKWRIGHT_CreateAudioFormatFromURI(none.c_str(), 44100, 2, 2, 0.0, 0, 0, 0));
}

} // namespace
