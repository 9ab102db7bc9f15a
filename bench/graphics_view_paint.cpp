// A full paint of a 1000-element document by an 800 x 600 view (off-screen
// bitmap, effect DC, background, layers, copy to the target) beside painting
// the same background and document straight into a memory DC.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "graphics/components/view/CView.h"
#include "graphics/elements/CDrawingElements.h"
#include "BenchWx.h"

namespace {

using namespace graphics;
using namespace graphics::components;

constexpr int Elements = 1000;

veko::P<CGraphicDocument> makeDocument() {
  veko::P<CGraphicDocument> document = CGraphicDocument::create();
  document->setContentBox({0, 0, 300, 200});
  for (int i = 0; i < Elements; ++i) {
    const double x = (i * 37) % 280, y = (i * 53) % 185;
    const wxColour colour((i * 40) & 0xFF, (i * 90) & 0xFF, (i * 20) & 0xFF);
    if (i % 2 == 0)
      document->addElement(veko::makeP<CGraphicRectangle>(CRectD(x, y, 18, 12), wxPen(colour), wxBrush(colour)).get());
    else
      document->addElement(veko::makeP<CGraphicCircle>(CPointD(x + 8, y + 6), 10, wxPen(colour), wxBrush(colour)).get());
  }
  return document;
}

struct Fixture {
  Fixture() {
    frame = new wxFrame(nullptr, wxID_ANY, "bench");
    frame->SetClientSize(800, 600);
    view = new CView(frame, wxID_ANY, wxPoint(0, 0), wxSize(800, 600), nullptr, 0);
    view->SetSize(800, 600);
    document = makeDocument();
    view->setDocument(document.get());
    view->updateMatrix();
    // One paint first, so neither side pays for the first bounding boxes.
    wxBitmap warm(800, 600, 24);
    wxMemoryDC dc(warm);
    view->paint(dc);
  }
  ~Fixture() { frame->Destroy(); }
  wxFrame* frame;
  CView* view;
  veko::P<CGraphicDocument> document;
};

Fixture& fixture() {
  static Fixture* made = new Fixture;
  return *made;
}

void BM_ViewFullPaint(benchmark::State& state) {
  Fixture& f = fixture();
  wxBitmap target(800, 600, 24);
  wxMemoryDC dc(target);
  for (auto _ : state) f.view->paint(dc);
  state.SetItemsProcessed(state.iterations() * Elements);
}
BENCHMARK(BM_ViewFullPaint)->Unit(benchmark::kMillisecond);

void BM_DocumentIntoMemoryDC(benchmark::State& state) {
  Fixture& f = fixture();
  wxBitmap target(800, 600, 24);
  wxMemoryDC dc(target);
  const CGradient background = f.view->getBackgroundGradient();
  for (auto _ : state) {
    dc.GradientFillLinear(wxRect(0, 0, 800, 600), background.start, background.end, wxDOWN);
    CPaintContext context(&dc, f.view);
    f.view->preparePaintContext(context);
    context.pageRect = f.document->getContentBox();
    f.document->paint(context);
  }
  state.SetItemsProcessed(state.iterations() * Elements);
}
BENCHMARK(BM_DocumentIntoMemoryDC)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // wx on the display (fonts, windows and memory DCs need GTK started).
  return bench::runWithWxGui(argc, argv, {}, [] { delete &fixture(); });
}
