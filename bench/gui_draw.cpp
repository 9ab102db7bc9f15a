// The memory drawing surface beside cairo and Pango called directly on a
// surface of the same size: fills, lines and text on an opaque 1024 x 768
// surface, text blended onto a transparent one, and wrapping 2,000 words.
// No display is needed.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include "veko/gui/win32/draw/CDIBDraw.h"
#include "veko/gui/win32/fonts/CFont.h"

namespace {

using veko::CRect;
using veko::P;
using veko::String;
using veko::gui::SPoint;
using veko::gui::win32::CDIBDraw;
using veko::gui::win32::CFont;

// Feeds one set of pseudo-random rectangles, lines, colours and strings to a CDIBDraw and to a
// plain cairo context, in paired benchmarks whose times can be set side by side. The inputs are
// built once on first use and then shared read-only. Each benchmark makes its own surface before
// its timing loop and draws on it again in every iteration without clearing. The drawing pairs
// report Count items per iteration, while the wrapping pair reports a line count.
constexpr int32_t Width = 1024;
constexpr int32_t Height = 768;
constexpr int32_t Count = 256;
constexpr const char* FontName = "DejaVu Sans 9";
constexpr const char* Line = "The quick brown fox jumps over the lazy dog";

// The fixed seed makes the inputs the same in every run. The calls to the generator must keep
// their order and number, since adding or moving one changes all values drawn after it.
struct SWork {
  std::vector<CRect> rects;
  std::vector<std::pair<SPoint, SPoint>> lines;
  std::vector<uint32_t> colours;
  std::vector<SPoint> points;
  // A different line each time, so nothing is laid out twice.
  std::vector<std::string> texts;
  std::string words;

  SWork() {
    std::mt19937 random(42);
    // Gives 0 to n - 1, so n must be above zero.
    auto in = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    for (int32_t i = 0; i < Count; ++i) {
      // The margins keep each rectangle inside the surface: x is at most 823 and the width at most
      // 199, so the right edge is at most 1022 of 1024; the bottom is at most 617 + 149 = 766 of
      // 768.
      const int32_t x = in(Width - 200);
      const int32_t y = in(Height - 150);
      rects.push_back({x, y, 20 + in(180), 10 + in(140)});
      SPoint a{in(Width), in(Height)};
      SPoint b{in(Width), in(Height)};
      // Mixes the directions by index: 0, 3, 6 are horizontal, 1, 4, 7 vertical, and 2, 5, 8 keep
      // whatever slope the two points give.
      if (i % 3 == 0) b.y = a.y;
      if (i % 3 == 1) b.x = a.x;
      lines.emplace_back(a, b);
      colours.push_back(random() & 0xFFFFFF);
      points.push_back({in(Width - 300), in(Height - 20)});
      texts.push_back(std::string(Line) + " " + std::to_string(i));
    }
    for (int32_t i = 0; i < 2000; ++i) {
      // Words have 2 to 9 letters; the space goes before each word but the first, so the text has
      // none at either end.
      if (i) words += ' ';
      const int32_t length = 2 + in(8);
      for (int32_t c = 0; c < length; ++c) words += static_cast<char>('a' + in(26));
    }
  }
};

const SWork& work() {
  static const SWork w;
  return w;
}

// The lowest byte is red: 0x204080 gives red 0x80, green 0x40 and blue 0x20, each divided by 255.
void setSource(cairo_t* cr, uint32_t c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, alpha);
}

// A cairo surface and context as the drawing surface sets them up, with a
// layout in the same font.
struct SCairo {
  // These initializers run in the order of declaration, and the context needs the surface as the
  // layout needs the context, so the order must stay.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(FontName);

  explicit SCairo(bool opaque) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    pango_layout_set_font_description(layout, font);
    // A new ARGB32 image surface starts fully transparent, so only the opaque case has to paint.
    if (opaque) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_paint(cr);
    }
  }
  ~SCairo() {
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

P<CDIBDraw> surface(bool opaque) {
  P<CDIBDraw> d = CDIBDraw::create(Width, Height);
  if (!opaque) d->getRGBAImage()->fill(0, 0.0);
  d->setFont(CFont::fromDescription(FontName));
  return d;
}

void BM_Fills_DIBDraw(benchmark::State& state) {
  P<CDIBDraw> d = surface(true);
  const SWork& w = work();
  for (auto _ : state) {
    for (int32_t i = 0; i < Count; ++i) {
      // The colour changes for each rectangle, as the cairo loop sets its source each time.
      d->setColor(w.colours[i]);
      d->fillRect(w.rects[i]);
    }
  }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Fills_DIBDraw);

void BM_Fills_Cairo(benchmark::State& state) {
  SCairo c(true);
  const SWork& w = work();
  for (auto _ : state) {
    for (int32_t i = 0; i < Count; ++i) {
      setSource(c.cr, w.colours[i]);
      const CRect& r = w.rects[i];
      cairo_rectangle(c.cr, r.x, r.y, r.width, r.height);
      cairo_fill(c.cr);
    }
  }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Fills_Cairo);

void BM_Lines_DIBDraw(benchmark::State& state) {
  P<CDIBDraw> d = surface(true);
  const SWork& w = work();
  for (auto _ : state) {
    for (int32_t i = 0; i < Count; ++i) {
      d->setColor(w.colours[i]);
      d->drawLine(w.lines[i].first, w.lines[i].second);
    }
  }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Lines_DIBDraw);

// One-pixel unantialiased strokes with the end pixel set.
void BM_Lines_Cairo(benchmark::State& state) {
  SCairo c(true);
  const SWork& w = work();
  for (auto _ : state) {
    for (int32_t i = 0; i < Count; ++i) {
      setSource(c.cr, w.colours[i]);
      const auto& [a, b] = w.lines[i];
      // The half puts the stroke on pixel centres: at y = 10 it covers 10 to 11, where without it
      // the line would straddle rows 9 and 10.
      cairo_move_to(c.cr, a.x + 0.5, a.y + 0.5);
      cairo_line_to(c.cr, b.x + 0.5, b.y + 0.5);
      cairo_stroke(c.cr);
      // The default butt cap stops at the centre of the last pixel, so that pixel is filled
      // separately.
      cairo_rectangle(c.cr, b.x, b.y, 1, 1);
      cairo_fill(c.cr);
    }
  }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Lines_Cairo);

// Converts the strings once and keeps them, so later iterations don't repeat the UTF-8 conversion.
// Entry i matches colour and point i.
const std::vector<String>& lineTexts() {
  static const std::vector<String> all = [] {
    std::vector<String> t;
    for (const std::string& s : work().texts) t.push_back(String::fromUTF8(s));
    return t;
  }();
  return all;
}

void drawTexts(CDIBDraw& d, double opacity) {
  const SWork& w = work();
  const std::vector<String>& texts = lineTexts();
  d.setOpacity(opacity);
  for (int32_t i = 0; i < Count; ++i) {
    d.setColor(w.colours[i]);
    d.drawText(w.points[i], texts[i]);
  }
}

void cairoTexts(SCairo& c, double alpha) {
  const SWork& w = work();
  for (int32_t i = 0; i < Count; ++i) {
    setSource(c.cr, w.colours[i], alpha);
    // New text drops the layout's earlier result, so shaping is part of each timed draw.
    pango_layout_set_text(c.layout, w.texts[i].c_str(), -1);
    cairo_move_to(c.cr, w.points[i].x, w.points[i].y);
    pango_cairo_show_layout(c.cr, c.layout);
  }
}

void BM_Text_DIBDraw(benchmark::State& state) {
  P<CDIBDraw> d = surface(true);
  for (auto _ : state) drawTexts(*d, 1.0);
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Text_DIBDraw);

void BM_Text_Cairo(benchmark::State& state) {
  SCairo c(true);
  for (auto _ : state) cairoTexts(c, 1.0);
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Text_Cairo);

// Half opacity onto a transparent surface: the surface blends through its
// scratch surface, cairo composes the source alpha itself.
void BM_BlendedText_DIBDraw(benchmark::State& state) {
  P<CDIBDraw> d = surface(false);
  for (auto _ : state) drawTexts(*d, 0.5);
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_BlendedText_DIBDraw);

void BM_BlendedText_Cairo(benchmark::State& state) {
  SCairo c(false);
  for (auto _ : state) cairoTexts(c, 0.5);
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_BlendedText_Cairo);

constexpr int32_t WrapWidth = 400;

void BM_MeasureTextBlock_DIBDraw(benchmark::State& state) {
  P<CDIBDraw> d = surface(true);
  const String text = String::fromUTF8(work().words);
  int32_t lines = 0;
  for (auto _ : state) benchmark::DoNotOptimize(d->measureTextBlock(text, WrapWidth, &lines, nullptr, 1.0));
  state.counters["lines"] = lines;
}
BENCHMARK(BM_MeasureTextBlock_DIBDraw)->Unit(benchmark::kMillisecond);

void BM_MeasureTextBlock_Pango(benchmark::State& state) {
  SCairo c(true);
  int lines = 0;
  for (auto _ : state) {
    // Pango takes widths in its own units, 400 * 1024 = 409600 here.
    pango_layout_set_width(c.layout, WrapWidth * PANGO_SCALE);
    pango_layout_set_wrap(c.layout, PANGO_WRAP_WORD);
    // Setting the text again discards the cached lines; without it, iterations after the first
    // would only read back a finished layout.
    pango_layout_set_text(c.layout, work().words.c_str(), -1);
    int width = 0;
    int height = 0;
    // Asking for the size is what makes Pango do the wrapping.
    pango_layout_get_pixel_size(c.layout, &width, &height);
    lines = pango_layout_get_line_count(c.layout);
    benchmark::DoNotOptimize(height);
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_MeasureTextBlock_Pango)->Unit(benchmark::kMillisecond);

} // namespace
