// The pixel pipeline on 1920 x 1080 images beside pixman (nearest and
// bilinear scaling, OVER) and libswscale (area shrinking, Lanczos enlarging),
// and the image's resize to a 240 x 135 thumbnail beside pixman making one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include <pixman.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/image/CRGBAImageScan.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/gui/image/ResizeKernels.h"
#include "veko/gui/image/ScanCompositing.h"

namespace {

// Times scaling and alpha blending of 32-bit pixels against pixman and libswscale. Most benchmarks
// are one-line wrappers that hand a kernel or filter and the sizes to a shared driver, which makes
// the buffers, loops and releases what it made. Sources come from seeded noise, so both sides of a
// pair read equal pixels. The drivers keep setup out of the timing, except in the two thumbnail
// drivers, where creating the images is part of what is measured.
constexpr int W = 1920, H = 1080, SmallW = 1280, SmallH = 720, ThumbW = 240, ThumbH = 135;

// The same seed and size give the same pixels, which is how separate benchmarks share an input
// without sharing a buffer. All four bytes are random, alpha included.
std::vector<uint32_t> noise(int width, int height, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> b(static_cast<size_t>(width) * height);
  for (auto& v : b) v = static_cast<uint32_t>(random());
  return b;
}

// A view of the vector's own memory, not a copy, so it holds only while the vector lives and isn't
// resized.
uint8_t* bytes(std::vector<uint32_t>& v) { return reinterpret_cast<uint8_t*>(v.data()); }

using Kernel = void (*)(const uint8_t*, int32_t, int32_t, int32_t, uint8_t*, int32_t, int32_t, int32_t, int32_t,
                        int32_t);

// Runs one kernel from a source of sw x sh to a target of dw x dh. Strides are in bytes, four per
// pixel, so a 1920-pixel row is 7680. The target is allocated once and overwritten by each
// iteration.
void ours(benchmark::State& state, Kernel kernel, int sw, int sh, int dw, int dh) {
  std::vector<uint32_t> source = noise(sw, sh, 1), out(static_cast<size_t>(dw) * dh);
  for (auto _ : state) {
    kernel(bytes(source), sw, sh, sw * 4, bytes(out), 0, 0, dw, dh, dw * 4);
    benchmark::DoNotOptimize(out.data());
  }
}

void pixmanScale(benchmark::State& state, pixman_filter_t filter, int dw = SmallW, int dh = SmallH) {
  std::vector<uint32_t> source = noise(W, H, 1), out(static_cast<size_t>(dw) * dh);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, source.data(), W * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, dw, dh, out.data(), dw * 4);
  pixman_transform_t transform;
  // pixman's transform maps target positions back to the source, so shrinking needs a factor above
  // one: 1920 / 1280 = 1.5 for the default size, 1920 / 240 = 8 for the thumbnail.
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(W) / dw), pixman_double_to_fixed(double(H) / dh));
  pixman_image_set_transform(src, &transform);
  pixman_image_set_filter(src, filter, nullptr, 0);
  for (auto _ : state) {
    // SRC replaces the target's pixels, so no iteration depends on the one before.
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, dw, dh);
    benchmark::DoNotOptimize(out.data());
  }
  // The pixels belong to the vectors; this releases only pixman's image objects.
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

// A thumbnail as a caller makes one: the image over the picture's pixels
// resized (a new block of the thumbnail's size), beside pixman making a new
// image of that size from the same pixels.
void thumbnailByResize(benchmark::State& state, int32_t mode) {
  std::vector<uint32_t> source = noise(W, H, 1);
  for (auto _ : state) {
    // Made anew in each iteration because resize leaves the image at thumbnail size, and the next
    // round must start from the full picture again.
    veko::P<veko::gui::CRGBAImage> image =
        veko::gui::CRGBAImage::create(W, H, veko::gui::CRGBAPixelFormat::dib(), 0, bytes(source), false);
    image->resize(ThumbW, ThumbH, mode);
    benchmark::DoNotOptimize(image->getBuffer());
  }
}

void thumbnailByPixman(benchmark::State& state, pixman_filter_t filter) {
  std::vector<uint32_t> source = noise(W, H, 1);
  pixman_transform_t transform;
  // Both factors are 8 (1920 / 240 and 1080 / 135). Setting a transform copies it into the image,
  // so this one serves all iterations.
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(W) / ThumbW),
                              pixman_double_to_fixed(double(H) / ThumbH));
  for (auto _ : state) {
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, source.data(), W * 4);
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, filter, nullptr, 0);
    // With null for the bits pixman allocates the pixels itself, which puts that allocation inside
    // the timing, and the unref below frees them. The result must therefore be read before it.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, ThumbW, ThumbH, nullptr, ThumbW * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, ThumbW, ThumbH);
    benchmark::DoNotOptimize(pixman_image_get_data(dst));
    pixman_image_unref(src);
    pixman_image_unref(dst);
  }
}

void sws(benchmark::State& state, int flags, int sw, int sh, int dw, int dh) {
  std::vector<uint32_t> source = noise(sw, sh, 1), out(static_cast<size_t>(dw) * dh);
  // The context is made once, so preparing the filter isn't timed. BGRA in byte order is the same
  // layout as pixman's a8r8g8b8 words on a little-endian machine.
  SwsContext* context = sws_getContext(sw, sh, AV_PIX_FMT_BGRA, dw, dh, AV_PIX_FMT_BGRA, flags, nullptr, nullptr,
                                       nullptr);
  const uint8_t* planes[1] = {bytes(source)};
  int strides[1] = {sw * 4};
  uint8_t* dst[1] = {bytes(out)};
  int dstStrides[1] = {dw * 4};
  // The slice from row 0 with sh rows passes the whole picture in one call.
  for (auto _ : state) benchmark::DoNotOptimize(sws_scale(context, planes, strides, 0, sh, dst, dstStrides));
  sws_freeContext(context);
}

void ResizeNearest(benchmark::State& s) { ours(s, veko::gui::resizeNearest, W, H, SmallW, SmallH); }
void PixmanNearest(benchmark::State& s) { pixmanScale(s, PIXMAN_FILTER_NEAREST); }
void ResizeBilinear(benchmark::State& s) { ours(s, veko::gui::resizeBilinear, W, H, SmallW, SmallH); }
void PixmanBilinear(benchmark::State& s) { pixmanScale(s, PIXMAN_FILTER_BILINEAR); }
// Mode 0 is paired with pixman's nearest filter, and mode 1 below with its bilinear one.
void ThumbnailNearest(benchmark::State& s) { thumbnailByResize(s, 0); }
void PixmanThumbnailNearest(benchmark::State& s) { thumbnailByPixman(s, PIXMAN_FILTER_NEAREST); }
void ThumbnailBilinear(benchmark::State& s) { thumbnailByResize(s, 1); }
void PixmanThumbnailBilinear(benchmark::State& s) { thumbnailByPixman(s, PIXMAN_FILTER_BILINEAR); }
// The kernels alone into a block made beforehand.
void ThumbnailKernelNearest(benchmark::State& s) { ours(s, veko::gui::resizeNearest, W, H, ThumbW, ThumbH); }
void PixmanThumbnailKernelNearest(benchmark::State& s) { pixmanScale(s, PIXMAN_FILTER_NEAREST, ThumbW, ThumbH); }
void ThumbnailKernelBilinear(benchmark::State& s) { ours(s, veko::gui::resizeBilinear, W, H, ThumbW, ThumbH); }
void PixmanThumbnailKernelBilinear(benchmark::State& s) { pixmanScale(s, PIXMAN_FILTER_BILINEAR, ThumbW, ThumbH); }
void ResizeGammaShrink(benchmark::State& s) { ours(s, veko::gui::resizeGamma, W, H, SmallW, SmallH); }
void SwsAreaShrink(benchmark::State& s) { sws(s, SWS_AREA, W, H, SmallW, SmallH); }
// Enlarging swaps the sizes, 1280 x 720 up to 1920 x 1080. The kernel is the one used for
// shrinking, while the libswscale side changes its flag from SWS_AREA to SWS_LANCZOS.
void ResizeGammaEnlarge(benchmark::State& s) { ours(s, veko::gui::resizeGamma, SmallW, SmallH, W, H); }
void SwsLanczosEnlarge(benchmark::State& s) { sws(s, SWS_LANCZOS, SmallW, SmallH, W, H); }

// Sources with every alpha, so neither side can skip pixels.
void BlendOverOpaque(benchmark::State& state) {
  veko::P<veko::gui::CRGBAImage> image = veko::gui::CRGBAImage::create(W, H);
  std::vector<uint32_t> source = noise(W, H, 2), out = noise(W, H, 3);
  // Copies 1920 * 1080 * 4 = 8,294,400 bytes in one piece, which relies on the image's rows lying
  // without gaps at four bytes per pixel.
  std::memcpy(image->getBuffer(), source.data(), source.size() * 4);
  for (auto _ : state) {
    // The scan is built inside the loop, so its setup counts towards the blend.
    veko::gui::CRGBAImageScan scan(image.get());
    // Blends in place, so each iteration starts from the backdrop the last one left.
    benchmark::DoNotOptimize(veko::gui::blendScanOverOpaque(bytes(out), W * 4, scan, 0, W, H, 1.0));
  }
}

void PixmanOver(benchmark::State& state) {
  // Seeds 2 and 3 match the benchmark above, so both blend the same picture over the same starting
  // backdrop.
  std::vector<uint32_t> source = noise(W, H, 2), out = noise(W, H, 3);
  // pixman takes premultiplied colours.
  for (uint32_t& p : source) {
    uint32_t a = p >> 24;
    // The division rounds down: 0x80FF4000 has alpha 128, so red 255 becomes 128 and green 64
    // becomes 32, giving 0x80802000. No channel can end up above its alpha, as premultiplied
    // pixels require.
    uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
    p = a << 24 | r << 16 | g << 8 | b;
  }
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, source.data(), W * 4);
  // The x8 format ignores the top byte, so the random alpha in the backdrop counts as opaque.
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, out.data(), W * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
    benchmark::DoNotOptimize(out.data());
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

} // namespace

// Registration order is the order of the report, so each benchmark stands directly before its
// counterpart.
BENCHMARK(ResizeNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanBilinear)->Unit(benchmark::kMillisecond);
// The thumbnail runs report in microseconds, the larger ones in milliseconds.
BENCHMARK(ThumbnailNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanThumbnailNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThumbnailBilinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanThumbnailBilinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThumbnailKernelNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanThumbnailKernelNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThumbnailKernelBilinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(PixmanThumbnailKernelBilinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(ResizeGammaShrink)->Unit(benchmark::kMillisecond);
BENCHMARK(SwsAreaShrink)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeGammaEnlarge)->Unit(benchmark::kMillisecond);
BENCHMARK(SwsLanczosEnlarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BlendOverOpaque)->Unit(benchmark::kMillisecond);
BENCHMARK(PixmanOver)->Unit(benchmark::kMillisecond);
