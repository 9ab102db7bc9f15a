// Painting the visible rows of the symbol grid, scrolled to code 0 and to
// code 60000 (again, and first after a font change), beside Pango laying out and drawing the same visible glyphs
// at the same places on a cairo image surface.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "graphics/components/symbols/CSymbolListCtrl.h"
#include "BenchWx.h"

namespace {

using graphics::components::CSymbolListCtrl;

// One frame and grid serve all the benchmarks here, so each one scrolls to its own code before it
// measures.
struct Fixture {
  Fixture() {
    frame = new wxFrame(nullptr, wxID_ANY, "bench");
    frame->SetClientSize(500, 220);
    grid = new CSymbolListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 220));
    grid->SetSize(500, 220);
    grid->setUnicodeMode(true);
  }
  ~Fixture() { frame->Destroy(); }
  wxFrame* frame;
  CSymbolListCtrl* grid;
};

// Held by pointer, so it is not destroyed with the program's statics; the function main passes
// along deletes it.
Fixture& fixture() {
  static Fixture* made = new Fixture;
  return *made;
}

void showCode(CSymbolListCtrl* grid, int code) {
  grid->setSelection(code);
  // Rows hold a fixed number of symbols, so division finds the row: with 20 to a line, code 60000
  // is in row 3000.
  grid->ScrollToRow(static_cast<size_t>(code / grid->getSymbolsPerLine()));
}

void BM_SymbolGridPaint(benchmark::State& state) {
  Fixture& f = fixture();
  showCode(f.grid, static_cast<int>(state.range(0)));
  const wxSize client = f.grid->GetClientSize();
  wxBitmap target(client.x, client.y, 24);
  // Declared after the bitmap it draws on, so it lets go of the bitmap before that is destroyed.
  wxMemoryDC dc(target);
  for (auto _ : state) f.grid->paintRows(dc, wxRect(client));
}
BENCHMARK(BM_SymbolGridPaint)->Arg(0)->Arg(60000)->Unit(benchmark::kMicrosecond);

// The first paint after a font change, when every glyph is drawn anew.
void BM_SymbolGridFirstPaint(benchmark::State& state) {
  Fixture& f = fixture();
  showCode(f.grid, static_cast<int>(state.range(0)));
  const wxSize client = f.grid->GetClientSize();
  wxBitmap target(client.x, client.y, 24);
  wxMemoryDC dc(target);
  const wxFont font = f.grid->GetFont();
  for (auto _ : state) {
    state.PauseTiming();
    // The same font is set again to bring about a font change; its cost is kept out of the timing.
    f.grid->SetFont(font);
    // Selects and scrolls again, so the paint starts from the same rows whatever the font change
    // did to the view.
    showCode(f.grid, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    f.grid->paintRows(dc, wxRect(client));
  }
}
BENCHMARK(BM_SymbolGridFirstPaint)->Arg(0)->Arg(60000)->Unit(benchmark::kMicrosecond);

void BM_PangoSameGlyphs(benchmark::State& state) {
  Fixture& f = fixture();
  CSymbolListCtrl* grid = f.grid;
  showCode(grid, static_cast<int>(state.range(0)));
  const wxSize client = grid->GetClientSize();
  const wxSize cell = grid->getCellSize();
  const int rowHeight = grid->OnGetRowHeight(0);
  const int perLine = grid->getSymbolsPerLine();
  const int firstRow = static_cast<int>(grid->GetVisibleRowsBegin());
  // Rounds up so that a partly visible last row counts: a height of 220 with rows of 30 gives 249
  // / 30 = 8.
  const int rows = (client.y + rowHeight - 1) / rowHeight;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, client.x, client.y);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font =
      pango_font_description_from_string(grid->GetFont().GetNativeFontInfoDesc().utf8_str());
  pango_layout_set_font_description(layout, font);
  for (auto _ : state) {
    // Each pass starts by covering the last one's glyphs in white, then goes back to black for the
    // text.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int r = 0; r < rows; ++r)
      for (int i = 0; i < perLine; ++i) {
        // Codes run left to right, then down: with 20 to a line and first row 3000, row 1, column
        // 3 is code 60023.
        const int code = (firstRow + r) * perLine + i;
        if (code > grid->getMaxSymbol()) continue;
        // g_unichar_to_utf8 writes at most six bytes and no terminator. The zeroed array supplies
        // it, which the length of -1 below relies on.
        char utf8[8] = {};
        g_unichar_to_utf8(static_cast<gunichar>(code), utf8);
        pango_layout_set_text(layout, utf8, -1);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        // Half the spare room goes on each side: a glyph 10 wide in a cell of 24 starts 7 pixels
        // in.
        cairo_move_to(cr, i * cell.x + (cell.x - w) / 2, r * rowHeight + (cell.y - h) / 2);
        pango_cairo_show_layout(cr, layout);
      }
    // Finishes any pending drawing inside the timed pass.
    cairo_surface_flush(surface);
  }
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PangoSameGlyphs)->Arg(0)->Arg(60000)->Unit(benchmark::kMicrosecond);

} // namespace

// The last argument deletes the fixture, whose destructor destroys the frame. If no benchmark has
// used it, the call to fixture() makes it first.
int main(int argc, char** argv) {
  // wx on the display (fonts, windows and memory DCs need GTK started).
  return bench::runWithWxGui(argc, argv, {}, [] { delete &fixture(); });
}
