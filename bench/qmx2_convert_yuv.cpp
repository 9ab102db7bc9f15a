// YUV to BGRA on 1920 x 1080 frames beside libswscale to BGRA.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "veko/gui/image/YuvToBgra.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

// Both sizes are even, so the halved chroma planes come out exact: a quarter of the 2073600 pixels
// is 518400 bytes. An odd size would break the plane offsets below.
constexpr int W = 1920, H = 1080;

// The generator starts from the same seed on each call, so the compared conversions read identical
// bytes and runs can be repeated.
std::vector<uint8_t> noise(size_t n) {
  std::mt19937 random(1);
  std::vector<uint8_t> b(n);
  for (auto& v : b) v = static_cast<uint8_t>(random());
  return b;
}

// One set of buffers for the three layouts. The chroma buffer holds half a byte per pixel and is
// read either as interleaved pairs (NV12) or as two quarter planes one after the other. The packed
// layout takes 2 bytes per pixel and the BGRA output 4.
struct Frame {
  std::vector<uint8_t> luma = noise(W * H), chroma = noise(W * H / 2), yuy2 = noise(W * H * 2);
  std::vector<uint8_t> out = std::vector<uint8_t>(W * H * 4);
};

// Shared body of the libswscale runs. Source and target have the same size, so the work is format
// conversion. The context is made before the timed loop and its setup is not measured.
void sws(benchmark::State& state, AVPixelFormat format) {
  Frame f;
  SwsContext* s = sws_getContext(W, H, format, W, H, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  const uint8_t* planes[3];
  int strides[3];
  // The packed format keeps its samples in one plane, so one pointer and one stride describe it.
  if (format == AV_PIX_FMT_YUYV422) {
    planes[0] = f.yuy2.data();
    strides[0] = W * 2;
  } else {
    planes[0] = f.luma.data();
    strides[0] = W;
    planes[1] = f.chroma.data();
    // The second planar chroma plane follows the first after 518400 bytes. NV12 has two planes and
    // no use for this pointer.
    planes[2] = f.chroma.data() + W * H / 4;
    // An NV12 chroma row holds 960 pairs, thus 1920 bytes. A planar chroma row holds 960 single
    // bytes.
    strides[1] = strides[2] = format == AV_PIX_FMT_NV12 ? W : W / 2;
  }
  uint8_t* dst[1] = {f.out.data()};
  int dstStride[1] = {W * 4};
  // The whole picture goes in as one slice, from row 0 with H rows.
  for (auto _ : state) benchmark::DoNotOptimize(sws_scale(s, planes, strides, 0, H, dst, dstStride));
  sws_freeContext(s);
}

void OursNv12(benchmark::State& state) {
  Frame f;
  for (auto _ : state) benchmark::DoNotOptimize(veko::gui::convertNv12ToBgra(W, H, f.luma.data(), f.chroma.data(), f.out.data()));
}
// Peer of SwsYuv420p. Both take the two chroma planes from the same buffer, the second one W * H /
// 4 bytes in.
void OursYv12(benchmark::State& state) {
  Frame f;
  for (auto _ : state)
    benchmark::DoNotOptimize(veko::gui::convertPlanarYuv420ToBgra(W, H, f.luma.data(), f.chroma.data(),
                                                                   f.chroma.data() + W * H / 4, f.out.data()));
}
// Here the output pointer is handed to DoNotOptimize, where the other two conversions hand over
// their return value.
void OursYuy2(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    veko::gui::convertYuy2ToBgra(W, H, f.yuy2.data(), f.out.data());
    benchmark::DoNotOptimize(f.out.data());
  }
}
// These wrappers give sws the one-argument form that BENCHMARK registers.
void SwsNv12(benchmark::State& state) { sws(state, AV_PIX_FMT_NV12); }
void SwsYuv420p(benchmark::State& state) { sws(state, AV_PIX_FMT_YUV420P); }
void SwsYuyv422(benchmark::State& state) { sws(state, AV_PIX_FMT_YUYV422); }

// Each conversion is registered directly before its libswscale peer, so the pairs stand together
// in the results.
BENCHMARK(OursNv12)->Unit(benchmark::kMicrosecond);
BENCHMARK(SwsNv12)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursYv12)->Unit(benchmark::kMicrosecond);
BENCHMARK(SwsYuv420p)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursYuy2)->Unit(benchmark::kMicrosecond);
BENCHMARK(SwsYuyv422)->Unit(benchmark::kMicrosecond);

} // namespace
