// The disc exports over the real engine: data discs burnt to images and read
// back, audio tracks pulled by the engine's own thread.
#include <cstdint>
#define LIBISOFS_WITHOUT_LIBBURN
#include <libcue.h>
#include <libisofs/libisofs.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "dyra2.h"
#include "support/TrackwrightTestSupport.h"
#include "trackwright/dyrapp/CDiscBase.h"
#include "trackwright/dyrapp/CFileSystemBase.h"
#include "trackwright/dyrapp/DyraEngine.h"
#include "veko/files/IFileObjectCursor.h"
#include "veko/uri/CURI.h"

namespace {

using twtest::lastErrorMessage;
using twtest::RampSource;
namespace fs = std::filesystem;

// The string constructor reads up to a terminator, hence toTerminatedWChar first. The result is a
// copy, so it outlives the local String.
std::u16string u16(const std::string& utf8) {
  veko::String s = veko::String::fromUTF8(utf8).toTerminatedWChar();
  return std::u16string(s.wideData());
}

// Reads in binary so that image bytes arrive unchanged. A file that cannot be opened gives an
// empty string, which the callers' comparisons then report.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A private folder per test.
class Folder {
public:
  Folder() {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "dyrapp-test-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(path); }
  // Missing parent folders are made first. The temporary stream is closed at the end of its
  // statement, so the bytes are in the file before its path is returned.
  fs::path write(const std::string& name, const std::string& bytes) const {
    fs::path p = path / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  fs::path path;
};

// 16-bit stereo WAV of `frames` frames; sample of frame i, channel c as RampSource.
std::string wavBytes(int64_t frames, int32_t rate) {
  std::string pcm;
  // Two channels of two bytes each make 4 bytes per frame.
  pcm.reserve(static_cast<size_t>(frames * 4));
  for (int64_t i = 0; i < frames; ++i)
    for (int32_t c = 0; c < 2; ++c) {
      int16_t v = RampSource::sample(i, c);
      // WAV samples are little-endian: low byte first, then high byte.
      pcm.push_back(static_cast<char>(v & 0xFF));
      pcm.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
  // Each char() keeps the low 8 bits of the shifted value, which writes the number low byte first
  // whatever the host's byte order.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16le = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // The RIFF size counts all that follows its own field: the 44-byte header less its first 8
  // bytes, plus the samples. For 463050 frames that is 36 + 1852200 = 1852236.
  std::string out = "RIFF" + u32(static_cast<uint32_t>(36 + pcm.size())) + "WAVEfmt " + u32(16) + u16le(1) + u16le(2) +
                    u32(static_cast<uint32_t>(rate)) + u32(static_cast<uint32_t>(rate * 4)) + u16le(4) + u16le(16) +
                    "data" + u32(static_cast<uint32_t>(pcm.size()));
  return out + pcm;
}

// The library started with the real program folder (plug-ins and slave).
class DiscExports : public ::testing::Test {
protected:
  // TRACKWRIGHT_HOME is set before start-up so that the library finds its program folder. If an
  // assertion fails here, the test body is skipped but TearDown still runs.
  void SetUp() override {
    ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_BIN_DIR, 1);
    ASSERT_EQ(0, TRACKWRIGHT_InitStartup());
    engine = TRACKWRIGHT_InitDyra(0);
    ASSERT_NE(0u, engine);
  }
  // Runs before the fixture's members are destroyed, so the library is shut down before Folder
  // deletes the files it worked on.
  void TearDown() override { TRACKWRIGHT_DeInitAll(); }
  uint32_t engine = 0;
  Folder folder;
};

// Name -> bytes ("/" after folders) of an ISO image read with libisofs.
std::map<std::string, std::string> readImage(const std::string& path, bool joliet) {
  // libisofs has to be initialised before any other of its calls.
  iso_init();
  std::map<std::string, std::string> tree;
  IsoDataSource* src = nullptr;
  EXPECT_GE(iso_data_source_new_from_file(path.c_str(), &src), 0);
  IsoImage* image = nullptr;
  iso_image_new("", &image);
  IsoReadOpts* opts = nullptr;
  iso_read_opts_new(&opts, 0);
  // Rock Ridge names would otherwise be taken when the image has them, so they are switched off to
  // make the import really read the Joliet tree.
  if (joliet) {
    iso_read_opts_set_no_rockridge(opts, 1);
    iso_read_opts_set_preferjoliet(opts, 1);
  }
  IsoReadImageFeatures* features = nullptr;
  EXPECT_GE(iso_image_import(image, src, opts, &features), 0);
  // A std::function rather than a plain lambda, because walk calls itself for subfolders through
  // the captured reference.
  std::function<void(IsoDir*, const std::string&)> walk = [&](IsoDir* dir, const std::string& prefix) {
    IsoDirIter* it = nullptr;
    iso_dir_get_children(dir, &it);
    IsoNode* node = nullptr;
    while (iso_dir_iter_next(it, &node) == 1) {
      const std::string name = prefix + iso_node_get_name(node);
      if (iso_node_get_type(node) == LIBISO_DIR) {
        // The trailing slash keeps folders apart from files and lets an empty folder appear in the
        // result, with no bytes of its own.
        tree[name + "/"] = "";
        walk(reinterpret_cast<IsoDir*>(node), name + "/");
      } else {
        IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
        std::string bytes(static_cast<size_t>(iso_stream_get_size(stream)), '\0');
        iso_stream_open(stream);
        size_t done = 0;
        // One read may return less than was asked for, so reading goes on from where the last one
        // ended. An error or early end leaves zero bytes at the tail, which keeps the size but
        // shows up when the contents are compared.
        while (done < bytes.size()) {
          int n = iso_stream_read(stream, bytes.data() + done, bytes.size() - done);
          if (n <= 0) break;
          done += static_cast<size_t>(n);
        }
        iso_stream_close(stream);
        tree[name] = bytes;
      }
    }
    iso_dir_iter_free(it);
  };
  // The walk copies names and bytes into the map, so nothing in the result depends on the image
  // once it is released below.
  walk(iso_image_get_root(image), "");
  if (features) iso_read_image_features_destroy(features);
  iso_read_opts_free(opts);
  iso_image_unref(image);
  iso_data_source_unref(src);
  return tree;
}

TEST_F(DiscExports, DataDiscThroughTheExportIsBurntAndReadBack) {
  const uint32_t project = DYRA_CreateDataProject(engine, 0);
  ASSERT_NE(0u, project);
  const std::string long1 = "Ein sehr langer Dateiname mit Umlauten äöü und mehr.txt";
  std::map<std::string, std::string> want = {
      {"top.bin", std::string(5000, 'x')},
      {"music/live/" + long1, "hello"},
      {"music/live/50% off.dat", std::string(70000, 'q')},
      {"music/empty.txt", ""},
  };
  int i = 0;
  for (const auto& [name, bytes] : want) {
    fs::path source = folder.write("src" + std::to_string(i++) + ".in", bytes);
    const std::u16string from = i % 2 ? u16("file://" + source.string()) : u16(source.string());
    const std::u16string to = u16("/" + name);
    ASSERT_EQ(0, TRACKWRIGHT_DataDiscProject_AddFileFromAudioSource(project, from.c_str(), to.c_str()))
        << name << ": " << lastErrorMessage();
  }
  // Backslashes and a repeated separator name the same folder.
  fs::path extra = folder.write("extra.in", "e");
  const std::u16string extraFrom = u16(extra.string());
  ASSERT_EQ(0, TRACKWRIGHT_DataDiscProject_AddFileFromAudioSource(project, extraFrom.c_str(), u"music\\\\e.txt"))
      << lastErrorMessage();
  // Expected with the others from here on: two backslashes in the target must end up as one folder
  // step, not as an empty folder name.
  want["music/e.txt"] = "e";

  const std::string image = (folder.path / "disc.iso").string();
  ASSERT_EQ(1, DYRA_ProjectWriteImageW(project, u16(image).c_str())) << DYRA_GetLastError();
  // The same names and bytes must be found through both name trees, including the long name with
  // umlauts.
  for (bool joliet : {false, true}) {
    std::map<std::string, std::string> tree = readImage(image, joliet);
    for (const auto& [name, bytes] : want) {
      // The count comes before tree[name], since indexing a missing name would insert it and spoil
      // the size check after the loop.
      ASSERT_TRUE(tree.count(name)) << name << (joliet ? " (Joliet)" : " (Rock Ridge)");
      EXPECT_EQ(bytes, tree[name]) << name;
    }
    EXPECT_TRUE(tree.count("music/live/"));
    // Five files plus the folders music/ and music/live/ make 7 entries; anything stray on the
    // disc would raise the number.
    EXPECT_EQ(want.size() + 2, tree.size());
  }

  // The image browsed through the wrapper's file system.
  const uint32_t opened = DYRA_OpenDiscImageW(engine, u16(image).c_str());
  ASSERT_NE(0u, opened);
  veko::P<dyrapp::CDataDisc> disc = veko::makeP<dyrapp::CDataDisc>(
      opened, *veko::CURI::create(veko::String::fromLatin1("dyrappdiscimage"), veko::String::fromLatin1("/"),
                                  veko::String()));
  veko::P<dyrapp::IFileSystem> files = disc->getFileSystem();
  // The folder was burnt as music/live, so this spelling finds it only if the lookup ignores case.
  veko::P<veko::IFileObjectCursor> live = files->getBrowseCursor(
      *veko::CURI::create(veko::String::fromLatin1("dyrappdiscimage"), veko::String::fromLatin1("/MUSIC/Live/"),
                          veko::String()));
  ASSERT_TRUE(live);
  // A set, because the order in which the cursor gives the entries is not part of the test.
  std::set<std::string> names;
  while (live->next()) {
    names.insert(live->getName().toStdString());
    EXPECT_EQ("dyrappdiscimage", live->getURI()->getScheme().toStdString());
  }
  EXPECT_EQ((std::set<std::string>{"50% off.dat", long1}), names);

  // A source that is not there: 7 and the engine's reason.
  EXPECT_EQ(7, TRACKWRIGHT_DataDiscProject_AddFileFromAudioSource(project, u"/nonexistent/x", u"x"));
  EXPECT_FALSE(lastErrorMessage().empty());
  // The source file exists here, so this 7 comes from the project handle 0.
  EXPECT_EQ(7, TRACKWRIGHT_DataDiscProject_AddFileFromAudioSource(0, extraFrom.c_str(), u"y"));
  DYRA_Release(project);
}

// SetUp has already called InitDyra with 0; later calls must give back that same handle, whether
// their argument differs or not.
TEST_F(DiscExports, InitDyraReturnsTheFirstHandle) {
  EXPECT_EQ(engine, TRACKWRIGHT_InitDyra(1));
  EXPECT_EQ(engine, TRACKWRIGHT_InitDyra(0));
}

// A ramp that notes the threads that read it and the frames they got.
class CountingSource : public RampSource {
public:
  using RampSource::RampSource;
  // With overrideDuration set, getDuration reports this value in place of the ramp's own length,
  // so a test can claim a length such as -1.0.
  double duration = 0.0;
  bool overrideDuration = false;
  double getDuration() override { return overrideDuration ? duration : RampSource::getDuration(); }
  veko::P<qmx2::audio::IAudioChunk> getNextAudioChunk() override {
    {
      // Chunks may be asked for on an engine thread, so the set is guarded. The lock is dropped
      // before the ramp makes its chunk.
      std::lock_guard<std::mutex> guard(lock);
      threads.insert(std::this_thread::get_id());
    }
    return RampSource::getNextAudioChunk();
  }
  std::mutex lock;
  std::set<std::thread::id> threads;
};

TEST_F(DiscExports, AudioTrackFromAWavIsPulledExactlyByTheEnginesThread) {
  const int64_t frames = 463050;  // 10.5 s at 44.1 kHz
  const std::string wav = wavBytes(frames, 44100);
  fs::path wavPath = folder.write("tone.wav", wav);
  const std::u16string wavUri = u16(wavPath.string());
  TRACKWRIGHT_Handle* source = TRACKWRIGHT_CreateAudioSourceFromURI(wavUri.c_str(), 44100, 2, 2, 0);
  ASSERT_NE(nullptr, source) << lastErrorMessage();

  const uint32_t project = DYRA_CreateAudioCDProject(engine);
  // Index -1 appends the track; index 0 in the next call puts it before those already there.
  ASSERT_EQ(0, TRACKWRIGHT_AudioCDProject_AddTrackFromAudioSource(project, source, -1, 0.0)) << lastErrorMessage();
  // The same source again, at the front, after a pause of 2 s.
  ASSERT_EQ(0, TRACKWRIGHT_AudioCDProject_AddTrackFromAudioSource(project, source, 0, 2.0)) << lastErrorMessage();
  const uint32_t disc = DYRA_ProjectGetVirtualDisc(project);
  EXPECT_EQ(2, DYRA_DiscAudioGetSegmentCount(disc));
  // A CD block holds 588 stereo frames, and a part-filled one counts whole: 463050 / 588 is 787.5,
  // so the track takes 788 blocks.
  const int32_t blocks = (frames + 587) / 588;
  EXPECT_EQ(blocks, DYRA_DiscGetTrackLengthBlocks(disc, 0));
  // Track 0 is the one added last, at the front. Its pause of 2 s at 75 blocks a second gives 150.
  EXPECT_EQ(150, DYRA_DiscGetTrackPregap(disc, 0));

  const fs::path bin = folder.path / "cd.bin";
  ASSERT_EQ(1, DYRA_ProjectWriteImageW(project, u16(bin.string()).c_str())) << DYRA_GetLastError();
  const std::string image = readFile(bin);
  // Drops the 44-byte header that wavBytes wrote, leaving the samples alone.
  const std::string pcm = wav.substr(44);
  const size_t trackBytes = static_cast<size_t>(blocks) * 2352;
  // The image holds the pause as well: 150 * 2352 = 352800 bytes, then two tracks of 788 * 2352 =
  // 1853376 bytes each, with no gap between them.
  ASSERT_EQ(150 * 2352 + 2 * trackBytes, image.size());
  // Both tracks must begin with the first sample, although they share one source: reading it for
  // one track must not leave the other to start where that ended.
  for (size_t start : {size_t(150 * 2352), size_t(150 * 2352) + trackBytes}) {
    EXPECT_TRUE(image.compare(start, pcm.size(), pcm) == 0) << "track at " << start;
    // The samples end halfway through the last block, so the remaining 1853376 - 1852200 = 1176
    // bytes must be silence.
    EXPECT_EQ(std::string(trackBytes - pcm.size(), '\0'), image.substr(start + pcm.size(), trackBytes - pcm.size()));
  }
  // The cue sheet is expected beside the image, under the same name with the extension .cue.
  const std::string cue = readFile(folder.path / "cd.cue");
  Cd* cd = cue_parse_string(cue.c_str());
  ASSERT_NE(nullptr, cd) << cue;
  EXPECT_EQ(2, cd_get_ntrack(cd));
  // libcue counts tracks from 1, unlike the DYRA calls above. The second track starts after the
  // pause and the first track, at block 150 + 788 = 938.
  EXPECT_EQ(150 + blocks, track_get_index(cd_get_track(cd, 2), 1));
  cd_delete(cd);

  DYRA_Release(disc);
  DYRA_Release(project);
  TRACKWRIGHT_Handle_Destroy(source);
}

TEST_F(DiscExports, TheEngineReadsOnItsOwnThreadAndConvertsTheSource) {
  // The test keeps its own reference to the ramp, so the thread ids it gathers can still be read
  // after the image is written.
  auto ramp = veko::makeP<CountingSource>(10.5, 22050, 1);
  TRACKWRIGHT_Handle* source = twtest::wrap(ramp.get());
  const uint32_t project = DYRA_CreateAudioCDProject(engine);
  ASSERT_EQ(0, TRACKWRIGHT_AudioCDProject_AddTrackFromAudioSource(project, source, -1, 0.0)) << lastErrorMessage();
  const uint32_t disc = DYRA_ProjectGetVirtualDisc(project);
  // 10.5 s at the source's 22050 Hz would be 231525 frames; the 788 blocks expected here are those
  // of 463050 frames, the length after conversion to 44100 Hz.
  EXPECT_EQ((463050 + 587) / 588, DYRA_DiscGetTrackLengthBlocks(disc, 0));
  const fs::path bin = folder.path / "ramp.bin";
  ASSERT_EQ(1, DYRA_ProjectWriteImageW(project, u16(bin.string()).c_str())) << DYRA_GetLastError();
  EXPECT_EQ(static_cast<uintmax_t>((463050 + 587) / 588) * 2352, fs::file_size(bin));
  EXPECT_FALSE(ramp->threads.empty());
  // Chunks were pulled, but none on the test's own thread, neither while the track was added nor
  // while the image was written.
  EXPECT_EQ(0u, ramp->threads.count(std::this_thread::get_id()));
  DYRA_Release(disc);
  DYRA_Release(project);
  TRACKWRIGHT_Handle_Destroy(source);
}

TEST_F(DiscExports, RefusalsGiveTheirCodes) {
  const uint32_t project = DYRA_CreateAudioCDProject(engine);
  auto ramp = veko::makeP<CountingSource>(1.0);
  TRACKWRIGHT_Handle* source = twtest::wrap(ramp.get());
  TRACKWRIGHT_Handle* text = veko::wrapText(veko::String::fromLatin1("not a source"));

  // A valid handle that wraps something other than an audio source is refused with 3, the same
  // code as a null handle.
  EXPECT_EQ(3, TRACKWRIGHT_AudioCDProject_AddTrackFromAudioSource(project, text, -1, 0.0));
  EXPECT_EQ(3, TRACKWRIGHT_AudioCDProject_AddTrackFromAudioSource(project, nullptr, -1, 0.0));
  // The engine refuses the pause: 4, its reason recorded, the stream let go.
  EXPECT_EQ(4, TRACKWRIGHT_AudioCDProject_AddTrackFromAudioSource(project, source, -1, -5.0));
  EXPECT_EQ("An argument is not valid.", lastErrorMessage());
  // No project: 4, not success.
  EXPECT_EQ(4, TRACKWRIGHT_AudioCDProject_AddTrackFromAudioSource(0, source, -1, 0.0));
  EXPECT_FALSE(lastErrorMessage().empty());
  // A data project has no audio disc.
  const uint32_t data = DYRA_CreateDataProject(engine, 0);
  EXPECT_EQ(4, TRACKWRIGHT_AudioCDProject_AddTrackFromAudioSource(data, source, -1, 0.0));
  // A source without a length.
  ramp->overrideDuration = true;
  ramp->duration = -1.0;
  EXPECT_EQ(4, TRACKWRIGHT_AudioCDProject_AddTrackFromAudioSource(project, source, -1, 0.0));
  EXPECT_EQ("The audio source has no length.", lastErrorMessage());

  const uint32_t disc = DYRA_ProjectGetVirtualDisc(project);
  // None of the refused calls may leave a track behind in the project.
  EXPECT_EQ(0, DYRA_DiscAudioGetSegmentCount(disc));
  DYRA_Release(disc);
  DYRA_Release(data);
  DYRA_Release(project);
  TRACKWRIGHT_Handle_Destroy(text);
  TRACKWRIGHT_Handle_Destroy(source);
}

} // namespace
