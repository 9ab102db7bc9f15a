// One step of the screen controls' cross-fade on a 400 x 100 picture beside
// a plain loop that blends the same bytes with the same arithmetic.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/init.h>

#include "graphics/components/controls/CFadeTransitionController.h"
#include "BenchWx.h"

namespace {

constexpr int Width = 400;
constexpr int Height = 100;

// The same seed gives the same picture, so both benchmarks blend equal inputs.
wxImage picture(int seed) {
  wxImage image(Width, Height);
  unsigned char* data = image.GetData();
  // The shift slows the change from byte to byte, and the cast keeps the low eight bits. Byte 100
  // is 700 >> 3 = 87 for seed 7 and 1300 >> 3 = 162 for seed 13.
  for (int i = 0; i < Width * Height * 3; ++i) data[i] = static_cast<unsigned char>((i * seed) >> 3);
  return image;
}

void BM_FadeStep(benchmark::State& state) {
  auto fade = graphics::components::createFadeTransitionController();
  fade->init(new wxBitmap(picture(7)), new wxBitmap(picture(13)));
  for (auto _ : state) {
    fade->advance();
    benchmark::DoNotOptimize(fade->getFrame().GetData());
  }
  state.SetBytesProcessed(state.iterations() * Width * Height * 3);
}
BENCHMARK(BM_FadeStep);

void BM_PlainBlendLoop(benchmark::State& state) {
  wxImage from = picture(7);
  wxImage to = picture(13);
  std::vector<uint8_t> source(from.GetData(), from.GetData() + Width * Height * 3);
  std::vector<uint8_t> target(to.GetData(), to.GetData() + Width * Height * 3);
  // Gives the result its size. Each pass blends source with target again and never reads an
  // earlier result.
  std::vector<uint8_t> work(source);
  double progress = 0;
  for (auto _ : state) {
    // Progress climbs by 10 and stays at 100 from the tenth pass on, where the full arithmetic
    // still runs.
    progress = progress + 10 >= 100 ? 100 : progress + 10;
    // At progress 30, bytes 87 and 162 give 0.7 * 87 + 0.3 * 162 = 109.5, stored as 109.
    const double t = progress / 100;
    for (size_t i = 0; i < work.size(); ++i)
      work[i] = static_cast<uint8_t>((1.0 - t) * source[i] + t * target[i]);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetBytesProcessed(state.iterations() * Width * Height * 3);
}
BENCHMARK(BM_PlainBlendLoop);

} // namespace

int main(int argc, char** argv) {
  // wx on the display: bitmaps need GTK started.
  return bench::runWithWxGui(argc, argv);
}
