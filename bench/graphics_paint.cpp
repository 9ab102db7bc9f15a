// Painting a document's worth of drawing (1000 calls of the kinds elements
// make: pens, brushes, rectangles, ellipses, lines, texts) through the effect
// DC over a memory DC, beside the same wx calls on the memory DC directly.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "graphics/effects/TEffectDC.h"
#include "BenchWx.h"

namespace {

constexpr int Calls = 1000;

template <class DC>
void paintDocument(DC& dc) {
  const wxFont font(wxFontInfo(9).FaceName("DejaVu Sans"));
  dc.SetFont(font);
  for (int i = 0; i < Calls / 5; ++i) {
    const int x = (i * 37) % 700, y = (i * 53) % 500;
    const wxColour colour((i * 40) & 0xFF, (i * 90) & 0xFF, (i * 20) & 0xFF);
    dc.SetPen(wxPen(colour, 1 + i % 3));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, 40, 30);
    dc.DrawEllipse(x + 5, y + 5, 30, 20);
    dc.DrawLine(x, y, x + 40, y + 30);
    dc.SetTextForeground(colour);
    dc.DrawText("Label", x + 2, y + 2);
    dc.DrawRoundedRectangle(x + 10, y + 10, 20, 12, 3);
  }
}

void BM_PaintDirect(benchmark::State& state) {
  wxBitmap bitmap(800, 600, 24);
  for (auto _ : state) {
    wxMemoryDC dc(bitmap);
    paintDocument(dc);
  }
  state.SetItemsProcessed(state.iterations() * Calls);
}
BENCHMARK(BM_PaintDirect)->Unit(benchmark::kMillisecond);

void BM_PaintEffectDC(benchmark::State& state) {
  wxBitmap bitmap(800, 600, 24);
  for (auto _ : state) {
    graphics::CMemoryEffectDC dc(bitmap);
    dc.setGreyMode(state.range(0) != 0);
    paintDocument(dc);
  }
  state.SetItemsProcessed(state.iterations() * Calls);
}
BENCHMARK(BM_PaintEffectDC)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // wx on the display (fonts and memory DCs need GTK started).
  return bench::runWithWxGui(argc, argv);
}
