// A 512 x 512 rounded-rectangle window shape turned into rectangles by
// CMaskToRects, beside a pixman region built from the mask's row spans (what
// a GTK back end would hand to gtk_widget_shape_combine_region otherwise).
// Argument 48 is the rounded rectangle's corner radius; 256 makes the mask a
// disc, whose rows all differ.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/gui/mask/CMaskToRects.h"

namespace {

constexpr int32_t Side = 512;

class CRoundedMask : public veko::CObject, public virtual veko::gui::IMask {
public:
  explicit CRoundedMask(int32_t Radius) : pixels(static_cast<size_t>(Side) * Side) {
    for (int32_t y = 0; y < Side; ++y) {
      for (int32_t x = 0; x < Side; ++x) {
        // Distance to the nearest corner's centre, only inside the corner squares.
        int32_t cx = x < Radius ? Radius - x : (x >= Side - Radius ? x - (Side - Radius - 1) : 0);
        int32_t cy = y < Radius ? Radius - y : (y >= Side - Radius ? y - (Side - Radius - 1) : 0);
        bool inside = cx == 0 || cy == 0 || cx * cx + cy * cy <= Radius * Radius;
        pixels[static_cast<size_t>(y) * Side + x] = inside ? 0xFF : 0;
      }
    }
  }
  veko::gui::SSize getSize() override { return {Side, Side}; }
  const uint8_t* getData() override { return pixels.data(); }

  std::vector<uint8_t> pixels;
};

CRoundedMask& mask(int64_t radius) {
  static veko::P<CRoundedMask> rounded = veko::makeP<CRoundedMask>(48);
  static veko::P<CRoundedMask> disc = veko::makeP<CRoundedMask>(256);
  return radius == 48 ? *rounded : *disc;
}

void BM_MaskToRects(benchmark::State& state) {
  veko::P<veko::gui::CMaskToRects> converter = veko::makeP<veko::gui::CMaskToRects>();
  for (auto _ : state) {
    converter->run(mask(state.range(0)));
    benchmark::DoNotOptimize(converter->getCount());
  }
  state.counters["rects"] = converter->getCount();
}
BENCHMARK(BM_MaskToRects)->Arg(48)->Arg(256);

void BM_PixmanRegionFromRowSpans(benchmark::State& state) {
  const uint8_t* pixels = mask(state.range(0)).getData();
  std::vector<pixman_box32_t> boxes;
  int rects = 0;
  for (auto _ : state) {
    boxes.clear();
    for (int32_t y = 0; y < Side; ++y) {
      const uint8_t* row = pixels + static_cast<size_t>(y) * Side;
      int32_t x = 0;
      while (x < Side) {
        while (x < Side && !row[x]) ++x;
        int32_t start = x;
        while (x < Side && row[x]) ++x;
        if (x > start) boxes.push_back({start, y, x, y + 1});
      }
    }
    pixman_region32_t region;
    pixman_region32_init_rects(&region, boxes.data(), static_cast<int>(boxes.size()));
    rects = pixman_region32_n_rects(&region);
    benchmark::DoNotOptimize(rects);
    pixman_region32_fini(&region);
  }
  state.counters["rects"] = rects;
}
BENCHMARK(BM_PixmanRegionFromRowSpans)->Arg(48)->Arg(256);

} // namespace
