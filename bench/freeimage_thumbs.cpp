// Opening and thumbnailing generated 12-megapixel JPEGs through the reader
// beside FreeImage alone with the same calls, with the JPEG size hint (FreeImage
// alone also without it). BRINDLEX_FREEIMAGE_BENCH_FILES sets the file count (default 200).
// On a shared machine run with --benchmark_enable_random_interleaving=true, so
// load that comes and goes falls on both sides alike.
#include <benchmark/benchmark.h>

#include <FreeImage.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "freeimage/CFreeImageFactory.h"

namespace {

const std::vector<std::string>& files() {
  static std::vector<std::string> list = [] {
    const char* count = std::getenv("BRINDLEX_FREEIMAGE_BENCH_FILES");
    int n = count ? std::atoi(count) : 200;
    char name[] = "/tmp/freeimage_bench_XXXXXX";
    std::string folder = mkdtemp(name);
    FIBITMAP* b = FreeImage_Allocate(4000, 3000, 24);
    for (unsigned y = 0; y < 3000; ++y) {
      BYTE* line = FreeImage_GetScanLine(b, y);
      for (unsigned x = 0; x < 4000; ++x) {
        line[x * 3] = static_cast<BYTE>(x);
        line[x * 3 + 1] = static_cast<BYTE>(y);
        line[x * 3 + 2] = static_cast<BYTE>(x ^ y);
      }
    }
    std::string first = folder + "/0.jpg";
    FreeImage_Save(FIF_JPEG, b, first.c_str(), JPEG_QUALITYGOOD);
    FreeImage_Unload(b);
    std::vector<std::string> out{first};
    for (int i = 1; i < n; ++i) {
      std::string path = folder + "/" + std::to_string(i) + ".jpg";
      if (std::system(("cp " + first + " " + path).c_str()) == 0) out.push_back(path);
    }
    return out;
  }();
  return list;
}

// The reader always passes the size hint for a JPEG opened into a box.
void ThroughReader(benchmark::State& state) {
  std::vector<uint8_t> pixels(256 * 256 * 4);
  files(); // the fixtures are made outside the timing
  for (auto _ : state) {
    for (const std::string& path : files()) {
      std::u16string wide(path.begin(), path.end());
      auto reader = freeimage::getFreeImageFactory()->createReader(wide.c_str());
      reader->setTargetSize(256, 256, true, true);
      reader->open();
      reader->copyPixels(pixels.data(), 256 * 4);
      reader->close();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files().size()));
}

void FreeImageAlone(benchmark::State& state, bool hint) {
  files();
  for (auto _ : state) {
    for (const std::string& path : files()) {
      FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
      FIBITMAP* b = FreeImage_Load(fif, path.c_str(), hint ? (256 << 16) : 0);
      FIBITMAP* t = hint ? nullptr : FreeImage_MakeThumbnail(b, 256, TRUE);
      FIBITMAP* c = FreeImage_ConvertTo32Bits(t ? t : b);
      benchmark::DoNotOptimize(FreeImage_GetBits(c));
      FreeImage_Unload(c);
      if (t) FreeImage_Unload(t);
      FreeImage_Unload(b);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files().size()));
}

// Five passes each on a shared machine; the medians are the figures.
BENCHMARK(ThroughReader)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK_CAPTURE(FreeImageAlone, hint, true)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK_CAPTURE(FreeImageAlone, nohint, false)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
