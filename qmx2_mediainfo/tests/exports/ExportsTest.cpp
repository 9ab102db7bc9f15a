// The library as a host sees it: loaded with dlopen, reached only through
// its exports.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <unistd.h>

#include "qmx2_mediainfo.h"
#include "support/MediaFixtures.h"

using namespace qmx2_mediainfo_test;

namespace {

// The complete list of what the library may export; when a function is added to or dropped from
// the exports, this list has to follow. qmx2_mediainfo_handle_destroy is not in it, and the tests
// call that one directly rather than through QMX2_EXPORT.
const char* const ExportNames[] = {
    "qmx2_mediainfo_createMediaFile",
    "qmx2_mediainfo_createMediaFileEx",
    "qmx2_mediainfo_fetchMediaInfoForLogging",
    "qmx2_mediainfo_getMediaFileCacheExtension",
    "qmx2_mediainfo_mediafile_getDuration",
    "qmx2_mediainfo_mediafile_getFormat",
    "qmx2_mediainfo_mediafile_getAlbumName",
    "qmx2_mediainfo_mediafile_getArtistName",
    "qmx2_mediainfo_mediafile_getTrackName",
    "qmx2_mediainfo_mediafile_getTrackPosition",
    "qmx2_mediainfo_mediafile_getGenre",
    "qmx2_mediainfo_mediafile_getRecordedDate",
    "qmx2_mediainfo_mediafile_getCommonFileExtension",
    "qmx2_mediainfo_mediafile_getAudioStreamCount",
    "qmx2_mediainfo_mediafile_getVideoStreamCount",
    "qmx2_mediainfo_mediafile_getAudioStream",
    "qmx2_mediainfo_mediafile_getVideoStream",
    "qmx2_mediainfo_stream_getCodecID",
    "qmx2_mediainfo_stream_getIndex",
    "qmx2_mediainfo_stream_getDuration",
    "qmx2_mediainfo_audiostream_getSampleRate",
    "qmx2_mediainfo_audiostream_getChannelCount",
    "qmx2_mediainfo_audiostream_getBytesPerSample",
    "qmx2_mediainfo_videostream_getWidth",
    "qmx2_mediainfo_videostream_getHeight",
    "qmx2_mediainfo_videostream_getDisplayAspectNum",
    "qmx2_mediainfo_videostream_getDisplayAspectDen",
};

// The names the library's dynamic symbol table defines.
std::set<std::string> definedDynamicSymbols(const std::string& path) {
  // Reads the ELF file itself, since dlsym can confirm a known name but cannot list the names
  // nobody expects.
  std::string image = readBytes(path);
  std::set<std::string> names;
  // Too short for an ELF header: no names, so the comparison in the test fails.
  if (image.size() < sizeof(Elf64_Ehdr)) return names;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    // For a symbol table, sh_link is the index of the section that holds its names.
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
    size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    // Entry 0 of an ELF symbol table is a reserved blank.
    for (size_t s = 1; s < count; ++s) {
      // Undefined entries are what the library imports from others, not what it offers.
      if (symbols[s].st_shndx == SHN_UNDEF) continue;
      // st_name is an offset into the string section, where each name ends with a zero byte.
      names.insert(image.data() + strings.sh_offset + symbols[s].st_name);
    }
  }
  return names;
}

// Makes the log file on first use and answers the same path from then on. Library's constructor,
// the tests and the remover go through here, so they agree on one file.
const std::string& logPath() {
  // Never destroyed: the remover below still needs it at exit.
  static const std::string* path = [] {
    char name[] = "/tmp/qmx2mi-log-XXXXXX";
    int fd = ::mkstemp(name);
    // mkstemp creates the file to reserve the name; the library gets only the path, so the
    // descriptor is not needed.
    if (fd >= 0) ::close(fd);
    return new std::string(name);
  }();
  return *path;
}

// The log file goes when the program ends.
struct LogFileRemover {
  ~LogFileRemover() { ::unlink(logPath().c_str()); }
} logFileRemover;

// The library, loaded once for the whole program as a host would.
struct Library {
  void* handle = nullptr;
  Library() {
    // Before the first probe: the library opens its log file then.
    ::setenv("QMX2_MEDIAINFO_LOG", logPath().c_str(), 1);
    // RTLD_NOW makes an unresolved symbol fail here rather than at some later call, and RTLD_LOCAL
    // keeps the library's names out of the global scope, so the tests fetch each one with dlsym.
    handle = ::dlopen(QMX2_MEDIAINFO_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  }
  template <class F>
  F* get(const char* name) {
    return reinterpret_cast<F*>(::dlsym(handle, name));
  }
};

// Created on the first call, and never deleted or closed, so fetched function pointers stay valid
// to the end of the program.
Library& library() {
  static Library* lib = new Library();
  return *lib;
}

// Takes the function's type from the public header and its name from the same token, so the two
// cannot drift apart. decltype does not evaluate its operand, so this use needs no link to the
// library.
#define QMX2_EXPORT(name) library().get<decltype(::name)>(#name)

// Narrows each UTF-16 unit to one char, which is right for ASCII text only. A null handle gives
// the same empty text as an empty string, so where the difference matters the tests check the
// handle for null first.
std::string textOf(qmx2_mediainfo_string* s) {
  std::string out;
  for (int32_t i = 0; s && i < s->length; ++i) out.push_back(static_cast<char>(s->text[i]));
  return out;
}

// Takes a string handle, gives its text and destroys it.
std::string take(qmx2_mediainfo_string* s) {
  std::string text = textOf(s);
  qmx2_mediainfo_handle_destroy(s);
  return text;
}

class Exports : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_NE(library().handle, nullptr) << dlerror(); }
  TestFolder folder;

  // backEnd is passed on as it is, null included, so tests can try names the library must refuse.
  qmx2_mediainfo_object* probe(const std::string& path, const char16_t* backEnd) {
    std::u16string uri = fileUri(path);
    return QMX2_EXPORT(qmx2_mediainfo_createMediaFileEx)(uri.c_str(), backEnd);
  }
};

// In the order album, artist, title, track position, genre, date.
const Tags SampleTags{"The Album", "The Artist", "The Title", "7", "Jazz", "1999"};

} // namespace

TEST_F(Exports, ExactlyTheTwentySevenFunctionsAreExported) {
  std::set<std::string> expected(std::begin(ExportNames), std::end(ExportNames));
  // A name listed twice would shrink the set and be noticed here.
  ASSERT_EQ(expected.size(), 27u);
  // Comparing whole sets catches a missing export as well as an unintended one.
  EXPECT_EQ(definedDynamicSymbols(QMX2_MEDIAINFO_LIBRARY_PATH), expected);
  for (const char* name : ExportNames) EXPECT_NE(::dlsym(library().handle, name), nullptr) << name;
}

TEST_F(Exports, MediaInfoProbeOfAnMp3) {
  std::string path = folder.file("tone.mp3");
  encodeMp3(path, 44100, 2, 1.0, SampleTags);
  qmx2_mediainfo_object* file = QMX2_EXPORT(qmx2_mediainfo_createMediaFile)(fileUri(path).c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getFormat)(file), QMX2_MEDIAINFO_FORMAT_MPEG_AUDIO);
  // MP3 holds whole frames of 1152 samples, about 26 ms at 44100 Hz, so the length need not be
  // exactly the second encoded; 0.1 leaves room for three extra frames.
  EXPECT_NEAR(QMX2_EXPORT(qmx2_mediainfo_mediafile_getDuration)(file), 1.0, 0.1);
  EXPECT_EQ(take(QMX2_EXPORT(qmx2_mediainfo_mediafile_getCommonFileExtension)(file)), ".mp3");
  EXPECT_EQ(take(QMX2_EXPORT(qmx2_mediainfo_mediafile_getAlbumName)(file)), "The Album");
  EXPECT_EQ(take(QMX2_EXPORT(qmx2_mediainfo_mediafile_getArtistName)(file)), "The Artist");
  EXPECT_EQ(take(QMX2_EXPORT(qmx2_mediainfo_mediafile_getTrackName)(file)), "The Title");
  EXPECT_EQ(take(QMX2_EXPORT(qmx2_mediainfo_mediafile_getTrackPosition)(file)), "7");
  EXPECT_EQ(take(QMX2_EXPORT(qmx2_mediainfo_mediafile_getGenre)(file)), "Jazz");
  EXPECT_EQ(take(QMX2_EXPORT(qmx2_mediainfo_mediafile_getRecordedDate)(file)), "1999");
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getAudioStreamCount)(file), 1);
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getVideoStreamCount)(file), 0);
  qmx2_mediainfo_object* audio = QMX2_EXPORT(qmx2_mediainfo_mediafile_getAudioStream)(file, 0);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_stream_getCodecID)(audio), QMX2_MEDIAINFO_CODEC_MPEG_LAYER3);
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_stream_getIndex)(audio), 0);
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_audiostream_getSampleRate)(audio), 44100);
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_audiostream_getChannelCount)(audio), 2);
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_audiostream_getBytesPerSample)(audio), 2);
  // An audio stream is no video stream.
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_videostream_getWidth)(audio), 0);
  qmx2_mediainfo_handle_destroy(audio);
  qmx2_mediainfo_handle_destroy(file);
  EXPECT_EQ(folder.cacheEntries().size(), 1u);
}

TEST_F(Exports, BothBackEndsOnMatroskaAndStreamsOutliveTheirFile) {
  std::string path = folder.file("clip.mkv");
  encodeMatroska(path, 1.0, 160, 120, SampleTags);
  for (const char16_t* backEnd : {u"mediainfo", u"ffmpeg"}) {
    bool ffmpeg = backEnd[0] == u'f';
    qmx2_mediainfo_object* file = probe(path, backEnd);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getFormat)(file),
              ffmpeg ? QMX2_MEDIAINFO_FORMAT_UNKNOWN : QMX2_MEDIAINFO_FORMAT_MATROSKA);
    qmx2_mediainfo_string* extension = QMX2_EXPORT(qmx2_mediainfo_mediafile_getCommonFileExtension)(file);
    // The ffmpeg back end leaves the container unknown, and then the extension is a null handle,
    // not an empty string.
    if (ffmpeg) EXPECT_EQ(extension, nullptr);
    else EXPECT_EQ(take(extension), ".mkv");
    // The album is empty with either back end, yet it comes as a real handle. The null check is
    // needed because take would turn null into empty text too.
    qmx2_mediainfo_string* album = QMX2_EXPORT(qmx2_mediainfo_mediafile_getAlbumName)(file);
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(take(album), "");
    qmx2_mediainfo_object* video = QMX2_EXPORT(qmx2_mediainfo_mediafile_getVideoStream)(file, 0);
    qmx2_mediainfo_object* audio = QMX2_EXPORT(qmx2_mediainfo_mediafile_getAudioStream)(file, 0);
    qmx2_mediainfo_handle_destroy(file);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_videostream_getWidth)(video), 160);
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_videostream_getHeight)(video), 120);
    // The index is the back end's own number for the stream, 2 with ffmpeg and 0 with mediainfo,
    // and not the position 0 used to fetch it above.
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_stream_getIndex)(video), ffmpeg ? 2 : 0);
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_stream_getCodecID)(video), QMX2_MEDIAINFO_CODEC_MPEG4_VISUAL);
    // 160 by 120 pixels alone would give 1.33; the expected 1.78 shows that the display aspect is
    // not worked out from the frame size.
    EXPECT_NEAR(QMX2_EXPORT(qmx2_mediainfo_videostream_getDisplayAspectNum)(video), 16.0 / 9.0, 0.01);
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_videostream_getDisplayAspectDen)(video), 1.0);
    // Matroska gives FFmpeg no duration per stream: unknown is 0.
    EXPECT_NEAR(QMX2_EXPORT(qmx2_mediainfo_stream_getDuration)(audio), ffmpeg ? 0.0 : 1.0, 0.1);
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_stream_getCodecID)(audio),
              ffmpeg ? QMX2_MEDIAINFO_CODEC_MPEG_AUDIO : QMX2_MEDIAINFO_CODEC_MPEG_LAYER2);
    qmx2_mediainfo_handle_destroy(video);
    qmx2_mediainfo_handle_destroy(audio);
  }
}

TEST_F(Exports, BackEndNamesAreExactAndNullUrisGiveNull) {
  std::string path = folder.file("tone.wav");
  writeWav(path, 8000, 1, 16, 0.25, nullptr);
  // Names must match exactly: other case, a trailing space, an empty name and an unknown one are
  // each refused, with no fallback to a default back end.
  for (const char16_t* name : {u"FFmpeg", u"MediaInfo", u"MEDIAINFO", u"ffmpeg ", u"", u"libav"}) {
    EXPECT_EQ(probe(path, name), nullptr);
  }
  EXPECT_EQ(probe(path, nullptr), nullptr);
  EXPECT_TRUE(folder.cacheEntries().empty());  // nothing was probed
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_createMediaFile)(nullptr), nullptr);
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_createMediaFileEx)(nullptr, u"ffmpeg"), nullptr);
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_fetchMediaInfoForLogging)(nullptr), nullptr);
}

TEST_F(Exports, IndicesAndHandlesAreChecked) {
  std::string path = folder.file("tone.wav");
  writeWav(path, 8000, 1, 16, 0.25, nullptr);
  qmx2_mediainfo_object* file = probe(path, u"ffmpeg");
  ASSERT_NE(file, nullptr);
  // The tone has one audio stream, so 0 is its only valid index; 1 is the first past the end, and
  // the last two try the limits of int.
  for (int index : {-1, 1, INT_MAX, INT_MIN}) {
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getAudioStream)(file, index), nullptr) << index;
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getVideoStream)(file, index), nullptr) << index;
  }
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getVideoStream)(file, 0), nullptr);
  // Null, a string handle, a stream where a file is wanted, a destroyed handle.
  qmx2_mediainfo_string* text = QMX2_EXPORT(qmx2_mediainfo_getMediaFileCacheExtension)();
  auto* textAsObject = reinterpret_cast<qmx2_mediainfo_object*>(text);
  qmx2_mediainfo_object* audio = QMX2_EXPORT(qmx2_mediainfo_mediafile_getAudioStream)(file, 0);
  ASSERT_NE(audio, nullptr);
  // The library must look at what a handle refers to: each of these is answered with zero or null,
  // even the stream, which is a valid handle of another kind.
  for (qmx2_mediainfo_object* wrong : {static_cast<qmx2_mediainfo_object*>(nullptr), textAsObject, audio}) {
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getDuration)(wrong), 0.0);
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getFormat)(wrong), 0);
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getAlbumName)(wrong), nullptr);
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getAudioStreamCount)(wrong), 0);
    EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_mediafile_getAudioStream)(wrong, 0), nullptr);
  }
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_audiostream_getSampleRate)(textAsObject), 0);
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_stream_getDuration)(file), 0.0);
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_audiostream_getSampleRate)(audio), 8000);
  qmx2_mediainfo_handle_destroy(audio);
  // A destroyed handle must answer 0; the 8000 read just before shows that this is not the
  // stream's real value.
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_audiostream_getSampleRate)(audio), 0);
  qmx2_mediainfo_handle_destroy(text);
  qmx2_mediainfo_handle_destroy(file);
}

TEST_F(Exports, CacheExtensionIsANewHandleEachTime) {
  qmx2_mediainfo_string* first = QMX2_EXPORT(qmx2_mediainfo_getMediaFileCacheExtension)();
  qmx2_mediainfo_string* second = QMX2_EXPORT(qmx2_mediainfo_getMediaFileCacheExtension)();
  // Both handles are alive at this point; had the first been destroyed already, the second could
  // have been given the same address.
  EXPECT_NE(first, second);
  EXPECT_EQ(take(first), ".qormediafiletmp");
  EXPECT_EQ(take(second), ".qormediafiletmp");
}

TEST_F(Exports, FieldDumpForTheLog) {
  std::string path = folder.file("tone.wav");
  writeWav(path, 44100, 2, 16, 0.25, nullptr);
  std::string dump = take(QMX2_EXPORT(qmx2_mediainfo_fetchMediaInfoForLogging)(fileUri(path).c_str()));
  EXPECT_NE(dump.find("Format: Wave\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\nInfos for AudioStream: 0\n"), std::string::npos);

  std::string empty = folder.file("empty.wav");
  writeBytes(empty, std::string());
  // An empty file gives a real handle with empty text, so null remains the sign of failure; the
  // missing file below gets null.
  qmx2_mediainfo_string* text = QMX2_EXPORT(qmx2_mediainfo_fetchMediaInfoForLogging)(fileUri(empty).c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(take(text), "");
  // A missing file fails quietly.
  EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_fetchMediaInfoForLogging)(fileUri(folder.file("none")).c_str()), nullptr);
  EXPECT_TRUE(folder.cacheEntries().empty());
}

TEST_F(Exports, FailedProbeIsLoggedAsAnError) {
  std::string missing = folder.file("missing.wav");
  EXPECT_EQ(probe(missing, u"mediainfo"), nullptr);
  EXPECT_EQ(probe(missing, u"ffmpeg"), nullptr);
  std::string log = readBytes(logPath());
  // Each back end has to log its own failure, so a second error is searched for from one character
  // past the first hit.
  size_t first = log.find("[ERROR] qmx2_mediainfo: ");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find("[ERROR] qmx2_mediainfo: ", first + 1), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n"), std::string::npos);
  // Bad input fails without an exception: nothing more is logged.
  std::string noiseFile = folder.file("noise.bin");
  writeBytes(noiseFile, noise(5000, 4));
  // The size is compared rather than the text, since a new line would make the file longer
  // whatever it said.
  size_t before = readBytes(logPath()).size();
  EXPECT_EQ(probe(noiseFile, u"mediainfo"), nullptr);
  EXPECT_EQ(probe(noiseFile, u"ffmpeg"), nullptr);
  EXPECT_EQ(readBytes(logPath()).size(), before);
}

// A FIFO under a media name: every probe returns null (a FIFO held open()
// until a writer came, in the cache's hash and in both back ends), and the
// log says why. Each call runs on a thread of its own; should it not return
// within the generous deadline, the test opens the FIFO itself, which frees
// the waiting open, and fails.
TEST_F(Exports, AFifoUnderAMediaNameReturnsAtOnceWithTheReason) {
  // Three media extensions and none at all, so the refusal cannot hang on the name.
  for (const char* name : {"x.mp3", "x.wav", "x.mkv", "x"}) {
    const std::string path = folder.file(name);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    const std::u16string uri = fileUri(path);
    // The path without the file scheme has to be refused in the same way; widening char by char
    // does for an ASCII path.
    const std::u16string bare(path.begin(), path.end());
    // The dump for the host's log logs no failure of its own.
    const std::pair<std::function<void()>, bool> calls[] = {
        {[&] { EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_createMediaFile)(uri.c_str()), nullptr); }, true},
        {[&] { EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_createMediaFile)(bare.c_str()), nullptr); }, true},
        {[&] { EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_createMediaFileEx)(uri.c_str(), u"mediainfo"), nullptr); }, true},
        {[&] { EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_createMediaFileEx)(uri.c_str(), u"ffmpeg"), nullptr); }, true},
        {[&] { EXPECT_EQ(QMX2_EXPORT(qmx2_mediainfo_fetchMediaInfoForLogging)(uri.c_str()), nullptr); }, false},
    };
    int index = 0;
    for (const auto& [call, logged] : calls) {
      // index moves on here, before the call, so the printout below subtracts 1 to name the same
      // call.
      SCOPED_TRACE(std::string(name) + " call " + std::to_string(index++));
      // Marks where this call's part of the log begins; the check at the end reads only from
      // there, so an earlier call's message cannot satisfy it.
      const size_t before = readBytes(logPath()).size();
      // The task pairs the call with a future, because a std::thread has no join with a time
      // limit.
      std::packaged_task<void()> task(call);
      std::future<void> done = task.get_future();
      const auto start = std::chrono::steady_clock::now();
      std::thread runner(std::move(task));
      const bool inTime = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
      // The time each call took, for the log: a refusal never waits.
      if (inTime)
        std::printf("%s call %d: returned in %lld ms\n", name, index - 1,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - start)
                                               .count()));
      if (!inTime) {
        ADD_FAILURE() << "did not return within 20 s";
        // O_RDWR opens both ends of the FIFO at once, so on Linux this open does not block and
        // counts as the writer the library's open is waiting for.
        int release = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        done.wait();
        if (release >= 0) ::close(release);
      }
      // Needed on both paths: destroying a thread that is still joinable ends the program.
      runner.join();
      if (logged) {
        EXPECT_NE(readBytes(logPath()).substr(before).find("no regular file"), std::string::npos);
      }
    }
  }
}
