// The editor window with 1000 elements: a paint during a move drag (from the
// cached picture) beside a full paint; the element search beside a plain
// loop over the elements' boxes; executes, undos and redos through the
// editor beside calling the operations directly.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "graphics/components/drag/CDragMoveController.h"
#include "graphics/components/editor/CEditor.h"
#include "graphics/components/operations/COperationMove.h"
#include "graphics/elements/CDrawingElements.h"
#include "BenchWx.h"

namespace {

using namespace graphics;
using namespace graphics::components;

constexpr int Elements = 1000;
// Rounds per timed pass, not per benchmark. Both operation benchmarks report their items with it.
constexpr int Operations = 10000;

// Each benchmark builds its own window, editor and document, so selections, drags and moves made
// in one don't reach the next.
struct Scene {
  Scene() {
    frame = new wxFrame(nullptr, wxID_ANY, "bench");
    frame->SetClientSize(800, 600);
    editor = new CEditor(frame, wxID_ANY, wxPoint(0, 0), wxSize(800, 600), nullptr, 0);
    editor->SetSize(800, 600);
    frame->Show();
    document = CGraphicDocument::create();
    document->setContentBox({0, 0, 400, 300});
    for (int i = 0; i < Elements; ++i) {
      // The masks keep each channel within 0 to 255: element 10 gets 400 & 255 = 144, 900 & 255 =
      // 132 and 200.
      const wxColour colour((i * 40) & 0xFF, (i * 90) & 0xFF, (i * 20) & 0xFF);
      // The remainders scatter the boxes but keep them on the 400 x 300 page: x + 12 is at most
      // 391 and y + 9 at most 288. Element 100 lands at 3700 % 380 = 280 and 5300 % 280 = 260.
      auto element = veko::makeP<CGraphicRectangle>(CRectD((i * 37) % 380, (i * 53) % 280, 12, 9), wxPen(colour),
                                                    wxBrush(colour));
      element->setFlags(element->getFlags() | GraphicFlagSelectable);
      document->addElement(element.get());
    }
    editor->setDocument(document.get());
    // The matrix is brought up to date once the document is set, before a benchmark paints or
    // converts coordinates with it.
    editor->updateMatrix();
  }
  // Top-level wx windows are destroyed with Destroy(), not delete. The editor is the frame's child
  // and goes with it, so it needs no release of its own.
  ~Scene() { frame->Destroy(); }
  // The memory DC lives for one call, so setting it up on the bitmap is part of each measured
  // paint, in the full paint and in the drag alike.
  void paint(wxBitmap& bitmap) {
    wxMemoryDC dc(bitmap);
    editor->paint(dc);
  }

  wxFrame* frame;
  CEditor* editor;
  veko::P<CGraphicDocument> document;
};

void BM_EditorFullPaint(benchmark::State& state) {
  Scene scene;
  wxBitmap bitmap(800, 600, 24);
  for (auto _ : state) scene.paint(bitmap);
}
BENCHMARK(BM_EditorFullPaint)->Unit(benchmark::kMillisecond);

void BM_EditorPaintDuringMove(benchmark::State& state) {
  Scene scene;
  wxBitmap bitmap(800, 600, 24);
  veko::P<CGraphicElement> moved = scene.document->getElement(Elements / 2);
  // The selection comes before the handle and drag infos are asked for, so the drag is set up with
  // this element selected.
  scene.editor->setSelection({moved}, true);
  // The drag works in window pixels, so the element's centre is converted once here, and start and
  // later mouse positions are all relative to it.
  const CPointD at = scene.editor->documentToWindow(moved->getCenter());
  auto move = veko::makeP<CDragMoveController>(scene.editor->getHandle(4).get(), scene.editor->makeDragInfos().get(),
                                               int(at.x), int(at.y), scene.editor->getMatrix());
  scene.editor->startDrag(move.get(), int(at.x), int(at.y));
  int step = 0;
  for (auto _ : state) {
    // The drag's own step is not painting.
    state.PauseTiming();
    // The offsets wrap at 50 and 30 pixels, so the mouse stays near the start however many passes
    // run. The pair of offsets repeats after 150 steps.
    move->onMouseMove(int(at.x) + step % 50, int(at.y) + step % 30, scene.editor->getMatrix());
    ++step;
    state.ResumeTiming();
    scene.paint(bitmap);
  }
  // The drag is ended while the scene still exists; the scene's destructor takes the editor away
  // right after.
  scene.editor->endDrag(true);
}
BENCHMARK(BM_EditorPaintDuringMove)->Unit(benchmark::kMillisecond);

// Points spread over the page, most of them on no element's box.
CPointD probe(int i) { return {(i * 7919) % 400 + 0.5, (i * 104729) % 300 + 0.5}; }

void BM_EditorFindElementAt(benchmark::State& state) {
  Scene scene;
  wxClientDC dc(scene.editor);
  CPaintContext context(&dc, scene.editor);
  // The context gets the editor's settings once, outside the loop, so only the search itself is
  // timed.
  scene.editor->preparePaintContext(context);
  int i = 0;
  for (auto _ : state) {
    const CPointD p = scene.editor->documentToWindow(probe(i++));
    benchmark::DoNotOptimize(scene.editor->findElementAt(int(p.x), int(p.y), context, 17));
  }
}
BENCHMARK(BM_EditorFindElementAt);

void BM_LoopOverBoxes(benchmark::State& state) {
  Scene scene;
  int i = 0;
  for (auto _ : state) {
    // Going to window coordinates and back gives this loop a point conversion to pay for as well,
    // as the editor's search starts from a window position.
    const CPointD p = scene.editor->windowToDocument(scene.editor->documentToWindow(probe(i++)));
    CGraphicElement* found = nullptr;
    // Counting down means the element added last wins where boxes overlap, and the loop stops at
    // the first hit.
    for (int k = scene.document->getElementCount() - 1; k >= 0 && !found; --k) {
      veko::P<CGraphicElement> element = scene.document->getElement(k);
      // The mask 17 is 16 + 1, and either bit is enough to pass. It is the same value given to
      // findElementAt, so change both together.
      if ((element->getFlags() & 17) && element->getBoundingRect().contains(p)) found = element.get();
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LoopOverBoxes);

// Makes a fresh operation that shifts the first element by (1, 1). Both operation benchmarks make
// one per round, so its cost is in both results.
veko::P<COperationMove> moveOf(Scene& scene) {
  veko::P<COperationMove> operation = COperationMove::create(scene.document.get(), "move");
  operation->addElement(scene.document->getElement(0).get());
  operation->setOffset(1, 1);
  return operation;
}

void BM_EditorExecuteUndoRedo(benchmark::State& state) {
  Scene scene;
  for (auto _ : state)
    for (int i = 0; i < Operations; ++i) {
      veko::P<COperationMove> operation = moveOf(scene);
      scene.editor->executeOperation(operation.get());
      scene.editor->undo();
      scene.editor->redo();
    }
  // One item is a whole round of making, executing, undoing and redoing, not a single call.
  state.SetItemsProcessed(state.iterations() * Operations);
}
BENCHMARK(BM_EditorExecuteUndoRedo)->Unit(benchmark::kMillisecond);

void BM_OperationsDirectly(benchmark::State& state) {
  // The editor is built here too but takes no part in the loop; only the document is used.
  Scene scene;
  for (auto _ : state)
    for (int i = 0; i < Operations; ++i) {
      veko::P<COperationMove> operation = moveOf(scene);
      operation->execute();
      operation->undo();
      // Without a history there is no redo, so a second execute stands in for it.
      operation->execute();
    }
  state.SetItemsProcessed(state.iterations() * Operations);
}
BENCHMARK(BM_OperationsDirectly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // The editor is a window: GTK must be up.
  return bench::runWithWxGui(argc, argv);
}
