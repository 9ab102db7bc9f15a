// Loading pictures through the toolkit's codecs beside their libraries
// called directly: a 1920 x 1080 PNG through the MNG loader (libmng) and
// through libpng's simplified API; a 64 x 64 PNG icon through the image
// manager and through libpng; a 1920 x 1080 JNG with alpha through the MNG
// loader and through libjpeg decoding its two JPEG streams; an SVG through
// the SVG loader and through librsvg rendering the same document on a cairo
// surface of the same size.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <cstdio>

#include <cstring>
#include <string>
#include <vector>

#include "imagecodecs/JpegDecode.h"
#include "veko/gui/format/mng/CJNGSaver.h"
#include "veko/gui/format/mng/CMNGLoader.h"
#include "veko/gui/format/svg/CSvgLoader.h"
#include "veko/gui/image/CRGBAImage.h"
#include "veko/gui/image/CRGBAPixelFormat.h"
#include "veko/gui/image/IImage.h"
#include "veko/gui/imaging/IImageManager.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/uri/CURI.h"

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

// R, G, B, A pixels with smooth areas, edges and a translucent band, as
// icons and skins have.
std::vector<uint8_t> artPixels(int width, int height) {
  std::vector<uint8_t> pixels(size_t{4} * width * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &pixels[(size_t{4} * y * width) + 4 * x];
      // A little noise, as photographs and rendered art have, so the
      // file is not a few kilobytes of runs.
      const uint32_t noise = (static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) >> 29;
      p[0] = static_cast<uint8_t>(x * 247 / width + noise);
      p[1] = static_cast<uint8_t>(y * 247 / height + noise);
      p[2] = static_cast<uint8_t>(((x * 30 / width) ^ (y * 17 / height)) & 1 ? 200 : 40);
      p[3] = y > height * 10 / 27 && y < height * 5 / 9 ? 128 : 255;
    }
  }
  return pixels;
}

std::vector<uint8_t> pngOf(int width, int height) {
  std::vector<uint8_t> pixels = artPixels(width, height);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

const std::vector<uint8_t>& pngFile() {
  static std::vector<uint8_t> file = pngOf(Width, Height);
  return file;
}

const std::vector<uint8_t>& iconFile() {
  static std::vector<uint8_t> file = pngOf(64, 64);
  return file;
}

// The JNG saver's file of the same art: JDAA and JDAT, each one JPEG stream.
const std::vector<uint8_t>& jngFile() {
  static std::vector<uint8_t> file = [] {
    std::vector<uint8_t> pixels = artPixels(Width, Height);
    veko::P<veko::gui::CRGBAImage> image =
        veko::gui::CRGBAImage::create(Width, Height, veko::gui::CRGBAPixelFormat::rgba());
    std::memcpy(image->getBuffer(), pixels.data(), pixels.size());
    veko::P<veko::CMemoryIOStream> out = veko::CMemoryIOStream::create();
    veko::makeP<veko::gui::format::mng::CJNGSaver>()->save(*image, *out);
    veko::P<veko::IMemoryBlock> bytes = out->getMemoryBlock();
    return std::vector<uint8_t>(bytes->getData(), bytes->getData() + out->getSize());
  }();
  return file;
}

uint32_t bigEndian32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// The JPEG streams of a JNG's chunks: alpha (JDAA) and colour (JDAT).
struct SJngStreams {
  std::vector<uint8_t> alpha, colour;
};

const SJngStreams& jngStreams() {
  static SJngStreams streams = [] {
    SJngStreams s;
    const std::vector<uint8_t>& file = jngFile();
    for (size_t at = 8; at + 12 <= file.size();) {
      const uint32_t length = bigEndian32(&file[at]);
      const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
      const uint8_t* data = &file[at + 8];
      if (type == "JDAA") s.alpha.insert(s.alpha.end(), data, data + length);
      if (type == "JDAT") s.colour.insert(s.colour.end(), data, data + length);
      at += 12 + length;
    }
    return s;
  }();
  return streams;
}


const std::string& svgFile() {
  static std::string file = [] {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080'>"
                       "<defs><linearGradient id='g' x1='0' x2='1'><stop offset='0' stop-color='#204080'/>"
                       "<stop offset='1' stop-color='#e0c040'/></linearGradient></defs>"
                       "<rect width='1920' height='1080' fill='url(#g)'/>";
    for (int i = 0; i < 40; ++i) {
      text += "<circle cx='" + std::to_string(48 * i + 24) + "' cy='" + std::to_string(540 + (i % 7) * 40 - 120) +
              "' r='" + std::to_string(20 + i % 5 * 8) + "' fill='#c03030' fill-opacity='0.6' stroke='#101010'/>";
    }
    text += "<path d='M0 900 C 480 700, 1440 1100, 1920 900 L1920 1080 L0 1080 Z' fill='#ffffff' "
            "fill-opacity='0.4'/></svg>";
    return text;
  }();
  return file;
}

veko::P<veko::CMemoryIOStream> streamOver(const void* bytes, size_t size) {
  veko::P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(static_cast<int32_t>(size));
  std::memcpy(block->getData(), bytes, size);
  return veko::CMemoryIOStream::create(block.get());
}

void PngThroughMNGLoader(benchmark::State& state) {
  const std::vector<uint8_t>& file = pngFile();
  veko::P<veko::gui::format::mng::CMNGLoader> loader = veko::makeP<veko::gui::format::mng::CMNGLoader>();
  for (auto _ : state) {
    veko::P<veko::CMemoryIOStream> stream = streamOver(file.data(), file.size());
    veko::P<veko::gui::IImage> image = loader->tryLoadImage(*stream);
    benchmark::DoNotOptimize(image.get());
  }
}
BENCHMARK(PngThroughMNGLoader)->Unit(benchmark::kMillisecond);

// libpng's simplified reader into a fresh R, G, B, A buffer.
void decodeWithLibpng(benchmark::State& state, const std::vector<uint8_t>& file) {
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void PngThroughLibpng(benchmark::State& state) { decodeWithLibpng(state, pngFile()); }
BENCHMARK(PngThroughLibpng)->Unit(benchmark::kMillisecond);

// The image manager as the application has it (the SVG loader registered)
// with the MNG loader beside it, asked for a stream named like an icon file.
veko::P<veko::gui::IImageManager> iconManager() {
  static veko::P<veko::gui::IImageManager> manager = [] {
    veko::P<veko::gui::IImageManager> m = veko::gui::getImageManager();
    m->registerLoader(veko::makeP<veko::gui::format::svg::CSvgLoader>().get());
    m->registerLoader(veko::makeP<veko::gui::format::mng::CMNGLoader>().get());
    return m;
  }();
  return manager;
}

void PngIconThroughImageManager(benchmark::State& state) {
  const std::vector<uint8_t>& file = iconFile();
  veko::P<veko::gui::IImageManager> manager = iconManager();
  veko::P<veko::IURI> name = veko::CURI::create(veko::String::fromLatin1("file:///skin/icon.png"));
  for (auto _ : state) {
    veko::P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(static_cast<int32_t>(file.size()));
    std::memcpy(block->getData(), file.data(), file.size());
    veko::P<veko::CMemoryIOStream> stream = veko::CMemoryIOStream::create(block.get(), name.get());
    veko::P<veko::gui::IImage> image = manager->loadImage(*stream);
    benchmark::DoNotOptimize(image.get());
  }
}
BENCHMARK(PngIconThroughImageManager)->Unit(benchmark::kMicrosecond);

void PngIconThroughLibpng(benchmark::State& state) { decodeWithLibpng(state, iconFile()); }
BENCHMARK(PngIconThroughLibpng)->Unit(benchmark::kMicrosecond);

void JngThroughMNGLoader(benchmark::State& state) {
  const std::vector<uint8_t>& file = jngFile();
  veko::P<veko::gui::format::mng::CMNGLoader> loader = veko::makeP<veko::gui::format::mng::CMNGLoader>();
  for (auto _ : state) {
    veko::P<veko::CMemoryIOStream> stream = streamOver(file.data(), file.size());
    veko::P<veko::gui::IImage> image = loader->tryLoadImage(*stream);
    benchmark::DoNotOptimize(image.get());
  }
}
BENCHMARK(JngThroughMNGLoader)->Unit(benchmark::kMillisecond);

// Both streams into fresh buffers, as a decoder of its own would.
void JngStreamsThroughLibjpeg(benchmark::State& state) {
  const SJngStreams& streams = jngStreams();
  for (auto _ : state) {
    std::vector<uint8_t> colour, alpha;
    benchmark::DoNotOptimize(veko::test::decodeJpeg(streams.colour, colour) + veko::test::decodeJpeg(streams.alpha, alpha));
  }
}
BENCHMARK(JngStreamsThroughLibjpeg)->Unit(benchmark::kMillisecond);

void SvgThroughSvgLoader(benchmark::State& state) {
  const std::string& file = svgFile();
  veko::P<veko::gui::format::svg::CSvgLoader> loader = veko::makeP<veko::gui::format::svg::CSvgLoader>();
  for (auto _ : state) {
    veko::P<veko::CMemoryIOStream> stream = streamOver(file.data(), file.size());
    veko::P<veko::gui::IImage> image = loader->loadImage(*stream);
    benchmark::DoNotOptimize(image.get());
  }
}
BENCHMARK(SvgThroughSvgLoader)->Unit(benchmark::kMillisecond);

void SvgThroughLibrsvg(benchmark::State& state) {
  const std::string& file = svgFile();
  for (auto _ : state) {
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(file.data()), file.size(), nullptr);
    rsvg_handle_set_dpi(handle, 96);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, Width, Height};
    rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
  }
}
BENCHMARK(SvgThroughLibrsvg)->Unit(benchmark::kMillisecond);

} // namespace
