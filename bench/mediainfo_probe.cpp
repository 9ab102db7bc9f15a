// Probing 500 generated files through each back end, beside libavformat's
// open and stream analysis alone, and a cache hit.
#include <benchmark/benchmark.h>

#include <ftw.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "qmx2/mediainfo/cache/CMediaFileCache.h"
#include "qmx2/mediainfo/loader/ffmpeg/CLoader.h"
#include "qmx2/mediainfo/loader/mediainfo/CLoader.h"
#include "veko/uri/CURI.h"
#include "veko/uri/IPathes.h"

namespace {

constexpr int FileCount = 500;

void put(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A short 16-bit PCM WAV; rates and channel counts vary from file to file.
void writeWav(const std::string& path, int rate, int channels) {
  std::string data;
  int frames = rate / 4;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      put(data, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05 * (c + 1)))), 2);
  std::string out = "RIFF";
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

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

struct Corpus {
  std::string folder;
  std::vector<std::string> paths;
  std::vector<veko::P<veko::IURI>> uris;

  Corpus() {
    av_log_set_level(AV_LOG_QUIET);
    char name[] = "/tmp/qmx2mi-bench-XXXXXX";
    folder = ::mkdtemp(name);
    ::setenv("TMPDIR", folder.c_str(), 1);  // the cache's entries go here too
    const int rates[] = {8000, 22050, 44100, 48000};
    for (int i = 0; i < FileCount; ++i) {
      std::string path = folder + "/f" + std::to_string(i) + ".wav";
      writeWav(path, rates[i % 4], 1 + i % 2);
      paths.push_back(path);
      uris.push_back(veko::CURI::create(veko::String::fromUTF8(("file://" + path).c_str())));
    }
  }
  ~Corpus() { ::nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }
};

Corpus& corpus() {
  static Corpus c;
  return c;
}

void removeCacheEntry(veko::IURI& uri) {
  std::string entry = veko::uriToPath(*qmx2::mediainfo::CMediaFileCache::mediaFileCacheKey(uri)).toStdString();
  ::unlink(entry.c_str());
}

void BM_AvformatAlone(benchmark::State& state) {
  Corpus& c = corpus();
  size_t i = 0;
  for (auto _ : state) {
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
    removeCacheEntry(uri);
    state.ResumeTiming();
    auto loader = veko::makeP<qmx2::mediainfo::loader::mediainfo::CLoader>();
    benchmark::DoNotOptimize(loader->load(uri));
  }
}
BENCHMARK(BM_MediaInfoBackEndProbe);

void BM_MediaInfoBackEndCacheHit(benchmark::State& state) {
  Corpus& c = corpus();
  for (auto& uri : c.uris) veko::makeP<qmx2::mediainfo::loader::mediainfo::CLoader>()->load(*uri);
  size_t i = 0;
  for (auto _ : state) {
    auto loader = veko::makeP<qmx2::mediainfo::loader::mediainfo::CLoader>();
    benchmark::DoNotOptimize(loader->load(*c.uris[i++ % FileCount]));
  }
}
BENCHMARK(BM_MediaInfoBackEndCacheHit);

} // namespace
