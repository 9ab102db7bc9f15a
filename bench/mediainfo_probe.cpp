// Probing 500 generated files through each back end, beside libavformat's
// open and stream analysis alone, and a cache hit; and cold probes of MP3
// and FLAC files through libqmx2_mediainfo.so's export, as a host makes
// them, beside libavformat's open and stream analysis of the same files,
// with MediaInfo's own open of them (the floor of the default back end)
// and the FFmpeg back end through the same export.
#include <benchmark/benchmark.h>

#include <ftw.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifndef UNICODE
#define UNICODE
#endif
#include <MediaInfoDLL/MediaInfoDLL.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "qmx2/mediainfo/cache/CMediaFileCache.h"
#include "qmx2_mediainfo.h"
#include "support/MediaFixtures.h"
#include "qmx2/mediainfo/loader/ffmpeg/CLoader.h"
#include "qmx2/mediainfo/loader/mediainfo/CLoader.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"

namespace {

// Each benchmark takes its input round robin from one of two fixtures built on first use: corpus()
// writes small WAV files, and songs() encodes tagged MP3 and FLAC files into the same temporary
// folder. Both are function-local statics, so repeated runs of a benchmark share the files and
// none of the building is timed inside a loop. TMPDIR points at that folder before any probe, and
// the cold benchmarks delete a file's cache entry with the timer paused before they probe it. The
// song benchmarks take their kind of file from the benchmark argument, which indexes the arrays in
// Songs.
constexpr int FileCount = 500;

// Appends the low bytes of v in little-endian order, as RIFF wants them: 0x1234 in two bytes goes
// out as 34 12. At most four bytes may be asked for, since a larger shift of a 32-bit value is
// undefined.
void put(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A short 16-bit PCM WAV; rates and channel counts vary from file to file.
void writeWav(const std::string& path, int rate, int channels) {
  std::string data;
  // A quarter of a second, rounded down: 2000 frames at 8000 Hz, 5512 at 22050 Hz.
  int frames = rate / 4;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      put(data, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05 * (c + 1)))), 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36. A mono file at 8000 Hz has 4000 data bytes, so 4036 is written and the
  // file is 4044 bytes long.
  put(out, static_cast<uint32_t>(36 + data.size()), 4);
  out += "WAVEfmt ";
  put(out, 16, 4);
  put(out, 1, 2);
  put(out, static_cast<uint32_t>(channels), 2);
  put(out, static_cast<uint32_t>(rate), 4);
  put(out, static_cast<uint32_t>(rate * channels * 2), 4);
  put(out, static_cast<uint32_t>(channels * 2), 2);
  put(out, 16, 2);
  out += "data";
  put(out, static_cast<uint32_t>(data.size()), 4);
  out += data;
  std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

// A nonzero return would stop the walk, so the first entry that can't be removed ends the
// clean-up.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// paths and uris run in parallel: the same index names the same file in both, so the back ends and
// plain libavformat probe the same sequence.
struct Corpus {
  std::string folder;
  std::vector<std::string> paths;
  std::vector<veko::P<veko::IURI>> uris;

  Corpus() {
    // The log level is process-wide, so this also quiets libavformat inside the timed loops, where
    // printing would count as probe time.
    av_log_set_level(AV_LOG_QUIET);
    // A writable array, because mkdtemp replaces the X's in place.
    char name[] = "/tmp/qmx2mi-bench-XXXXXX";
    folder = ::mkdtemp(name);
    ::setenv("TMPDIR", folder.c_str(), 1);  // the cache's entries go here too
    const int rates[] = {8000, 22050, 44100, 48000};
    for (int i = 0; i < FileCount; ++i) {
      std::string path = folder + "/f" + std::to_string(i) + ".wav";
      // Four kinds of file in turn: 8000 Hz mono, 22050 Hz stereo, 44100 Hz mono, 48000 Hz stereo.
      // As 2 divides 4, a rate keeps the same channel count throughout.
      writeWav(path, rates[i % 4], 1 + i % 2);
      paths.push_back(path);
      // The path is absolute and has no characters that need escaping, so putting the scheme in
      // front gives a valid file URI.
      uris.push_back(veko::CURI::create(veko::String::fromUTF8(("file://" + path).c_str())));
    }
  }
  // FTW_DEPTH visits a folder after its contents, which remove() needs, as it deletes only empty
  // folders. FTW_PHYS keeps the walk from following links out of the folder. Songs and cache
  // entries kept here go too.
  ~Corpus() { ::nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }
};

Corpus& corpus() {
  static Corpus c;
  return c;
}

// False when there was no entry to remove.
bool removeCacheEntry(veko::IURI& uri) {
  // The cache key is itself a URI, so it is turned into a native path for unlink.
  std::string entry = veko::uriToPath(*qmx2::mediainfo::CMediaFileCache::mediaFileCacheKey(uri)).toStdString();
  return ::unlink(entry.c_str()) == 0;
}

void BM_AvformatAlone(benchmark::State& state) {
  Corpus& c = corpus();
  size_t i = 0;
  for (auto _ : state) {
    // Must be null, so that libavformat allocates the context itself. The stream count is read
    // before the close, which frees the context.
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, c.paths[i++ % FileCount].c_str(), nullptr, nullptr) == 0) {
      avformat_find_stream_info(format, nullptr);
      benchmark::DoNotOptimize(format->nb_streams);
      avformat_close_input(&format);
    }
  }
}
BENCHMARK(BM_AvformatAlone);

void BM_FfmpegBackEnd(benchmark::State& state) {
  Corpus& c = corpus();
  size_t i = 0;
  for (auto _ : state) {
    // A new loader for each file, so its construction is part of the measured time.
    auto loader = veko::makeP<qmx2::mediainfo::loader::ffmpeg::CLoader>();
    benchmark::DoNotOptimize(loader->load(*c.uris[i++ % FileCount]));
  }
}
BENCHMARK(BM_FfmpegBackEnd);

void BM_MediaInfoBackEndProbe(benchmark::State& state) {
  Corpus& c = corpus();
  size_t i = 0;
  for (auto _ : state) {
    veko::IURI& uri = *c.uris[i++ % FileCount];
    state.PauseTiming();
    // The result is ignored: in the first round there may be no entry yet, and the probe is cold
    // either way.
    removeCacheEntry(uri);
    state.ResumeTiming();
    auto loader = veko::makeP<qmx2::mediainfo::loader::mediainfo::CLoader>();
    benchmark::DoNotOptimize(loader->load(uri));
  }
}
BENCHMARK(BM_MediaInfoBackEndProbe);

void BM_MediaInfoBackEndCacheHit(benchmark::State& state) {
  Corpus& c = corpus();
  // One untimed pass over every file fills the cache, so the loop below finds an entry for each
  // file it asks for.
  for (auto& uri : c.uris) veko::makeP<qmx2::mediainfo::loader::mediainfo::CLoader>()->load(*uri);
  size_t i = 0;
  for (auto _ : state) {
    auto loader = veko::makeP<qmx2::mediainfo::loader::mediainfo::CLoader>();
    benchmark::DoNotOptimize(loader->load(*c.uris[i++ % FileCount]));
  }
}
BENCHMARK(BM_MediaInfoBackEndCacheHit);

// Ten-second songs, tagged, a few of each kind, and two ten-minute MP3s.
constexpr int SongCount = 8;
// Few, since each lasts 600 seconds, 60 times as long as the other songs.
constexpr int LongSongCount = 2;

// The outer index is the kind: 0 for short MP3, 1 for FLAC, 2 for long MP3. The benchmark
// arguments and songKind() use the same numbers, so a new kind must be added in all of these
// places.
struct Songs {
  std::vector<std::string> paths[3];
  std::vector<veko::P<veko::IURI>> uris[3];
  std::vector<std::u16string> hostUris[3];

  Songs() {
    // This call finishes building the corpus before the songs, so at exit the corpus is destroyed
    // after them, and its folder exists for as long as they do.
    const std::string& folder = corpus().folder;
    qmx2_mediainfo_test::Tags tags{"The Album", "The Artist", "The Title", "7", "Jazz", "1999"};
    for (int i = 0; i < SongCount; ++i) {
      std::string mp3 = folder + "/song" + std::to_string(i) + ".mp3";
      std::string flac = folder + "/song" + std::to_string(i) + ".flac";
      qmx2_mediainfo_test::encodeMp3(mp3, 44100, 2, 10.0, tags);
      qmx2_mediainfo_test::encodeFlac(flac, 44100, 2, 10.0, tags);
      add(0, mp3);
      add(1, flac);
    }
    for (int i = 0; i < LongSongCount; ++i) {
      std::string mp3 = folder + "/long" + std::to_string(i) + ".mp3";
      qmx2_mediainfo_test::encodeMp3(mp3, 44100, 2, 600.0, tags);
      add(2, mp3);
    }
  }
  // Keeps the three lists of a kind in step. The cold probe relies on it: it removes the entry of
  // uris[n] and then probes hostUris[n].
  void add(int kind, const std::string& path) {
    paths[kind].push_back(path);
    uris[kind].push_back(veko::CURI::create(veko::String::fromUTF8(("file://" + path).c_str())));
    hostUris[kind].push_back(qmx2_mediainfo_test::fileUri(path));
  }
};

Songs& songs() {
  static Songs s;
  return s;
}

const char* songKind(int64_t kind) { return kind == 0 ? "mp3" : kind == 1 ? "flac" : "mp3 of 10 min"; }

void BM_SongAvformatAlone(benchmark::State& state) {
  Songs& s = songs();
  auto kind = static_cast<int>(state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, s.paths[kind][i++ % s.paths[kind].size()].c_str(), nullptr, nullptr) == 0) {
      avformat_find_stream_info(format, nullptr);
      benchmark::DoNotOptimize(format->nb_streams);
      avformat_close_input(&format);
    }
  }
  state.SetLabel(songKind(kind));
}
BENCHMARK(BM_SongAvformatAlone)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// What the default back end cannot go below: MediaInfo's own instance,
// open and two fields, with the library kept loaded.
void BM_SongMediaInfoAlone(benchmark::State& state) {
  Songs& s = songs();
  auto kind = static_cast<int>(state.range(0));
  // Holding the library open here keeps loading it out of the timed loop. The unload after the
  // loop pairs with this call.
  if (MediaInfoDLL_Load() != 1) {
    state.SkipWithError("no MediaInfo library");
    return;
  }
  std::vector<std::wstring> paths;
  // Widens byte by byte, which is right only for ASCII paths such as these.
  for (const std::string& p : s.paths[kind]) paths.emplace_back(p.begin(), p.end());
  size_t i = 0;
  for (auto _ : state) {
    void* handle = MediaInfo_New();
    MediaInfo_Open(handle, paths[i++ % paths.size()].c_str());
    benchmark::DoNotOptimize(MediaInfo_Get(handle, MediaInfo_Stream_General, 0, L"Format", MediaInfo_Info_Text,
                                           MediaInfo_Info_Name));
    benchmark::DoNotOptimize(MediaInfo_Get(handle, MediaInfo_Stream_General, 0, L"Duration", MediaInfo_Info_Text,
                                           MediaInfo_Info_Name));
    MediaInfo_Delete(handle);
  }
  MediaInfoDLL_UnLoad();
  state.SetLabel(songKind(kind));
}
BENCHMARK(BM_SongMediaInfoAlone)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SongFfmpegProbeThroughLibrary(benchmark::State& state) {
  Songs& s = songs();
  auto kind = static_cast<int>(state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    // The host's URI string and the back end's name are both UTF-16. A null result ends the run
    // with an error instead of timing failed probes.
    qmx2_mediainfo_object* file = qmx2_mediainfo_createMediaFileEx(s.hostUris[kind][i++ % s.hostUris[kind].size()].c_str(), u"ffmpeg");
    if (!file) {
      state.SkipWithError("probe failed");
      break;
    }
    benchmark::DoNotOptimize(qmx2_mediainfo_mediafile_getFormat(file));
    // Destroyed inside the loop, so the cost of release counts as part of a probe, as in the cold
    // probe below.
    qmx2_mediainfo_handle_destroy(file);
  }
  state.SetLabel(songKind(kind));
}
BENCHMARK(BM_SongFfmpegProbeThroughLibrary)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Each probe finds no cache entry: its entry is removed, untimed, first.
void BM_SongColdProbeThroughLibrary(benchmark::State& state) {
  Songs& s = songs();
  auto kind = static_cast<int>(state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    // After this line i counts the probes begun, this one included. With 8 songs, probes 1 to 8
    // may find no entry to remove; probe 9 comes back to song 0, whose entry the first round
    // should have written.
    size_t n = i++ % s.uris[kind].size();
    state.PauseTiming();
    // From the second round on, the entry the library wrote is there: else
    // the library keeps its entries elsewhere and the probes are no cold ones.
    if (!removeCacheEntry(*s.uris[kind][n]) && i > s.uris[kind].size()) {
      state.SkipWithError("no cache entry where the library writes it");
      break;
    }
    state.ResumeTiming();
    qmx2_mediainfo_object* file = qmx2_mediainfo_createMediaFile(s.hostUris[kind][n].c_str());
    if (!file) {
      state.SkipWithError("probe failed");
      break;
    }
    benchmark::DoNotOptimize(qmx2_mediainfo_mediafile_getFormat(file));
    qmx2_mediainfo_handle_destroy(file);
  }
  state.SetLabel(songKind(kind));
}
BENCHMARK(BM_SongColdProbeThroughLibrary)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
