// Loading 1920 x 1080 pictures through the toolkit's codecs beside their
// libraries called directly: a PNG through the MNG loader (libmng) and
// through libpng's simplified API; an SVG through the SVG loader and through
// librsvg rendering the same document on a cairo surface of the same size.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "veko/gui/format/mng/CMNGLoader.h"
#include "veko/gui/format/svg/CSvgLoader.h"
#include "veko/gui/image/IImage.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

// A picture with smooth areas, edges and a translucent band, as icons and
// skins have.
const std::vector<uint8_t>& pngFile() {
  static std::vector<uint8_t> file = [] {
    std::vector<uint8_t> pixels(size_t{4} * Width * Height);
    for (int y = 0; y < Height; ++y) {
      for (int x = 0; x < Width; ++x) {
        uint8_t* p = &pixels[(size_t{4} * y * Width) + 4 * x];
        // A little noise, as photographs and rendered art have, so the
        // file is not a few kilobytes of runs.
        const uint32_t noise = (static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) >> 29;
        p[0] = static_cast<uint8_t>(x * 247 / Width + noise);
        p[1] = static_cast<uint8_t>(y * 247 / Height + noise);
        p[2] = static_cast<uint8_t>(((x / 64) ^ (y / 64)) & 1 ? 200 : 40);
        p[3] = y > 400 && y < 600 ? 128 : 255;
      }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = Width;
    image.height = Height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
  }();
  return file;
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

void PngThroughLibpng(benchmark::State& state) {
  const std::vector<uint8_t>& file = pngFile();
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
BENCHMARK(PngThroughLibpng)->Unit(benchmark::kMillisecond);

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
