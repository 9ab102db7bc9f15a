// Snapping a rectangle to the alignment candidates of 1000 elements beside a
// plain loop that finds the nearest offsets over the same coordinates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <wx/init.h>

#include "graphics/components/drag/CDragInfos.h"
#include "model/TestElements.h"
#include "BenchWx.h"

namespace {

using namespace graphics;
using namespace graphics::components;
using graphicstest::TestElement;

// Lets through every candidate kind with a bit among the low sixteen. Both benchmarks use it, so
// they consider the same kinds.
constexpr int32_t Mask = 0xFFFF;
constexpr double Tolerance = 4;

struct Scene {
  veko::P<CGraphicDocument> doc = CGraphicDocument::create();
  veko::P<CDragInfos> infos = CDragInfos::create();
  std::vector<CRectD> rects;

  Scene() {
    // wx is started before the first test element is made.
    bench::startWxBase();
    // The fixed seed gives the same elements and rectangles on every run, so results can be
    // compared.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(0, 1000), extent(1, 40);
    doc->setContentBox({0, 0, 1000, 1000});
    for (int i = 0; i < 1000; ++i) {
      auto e = TestElement::make(GraphicTypeImage, place(random), place(random), extent(random), extent(random));
      doc->addElement(e.get());
    }
    // The document already holds its 1000 elements when the infos receive it.
    infos->setContainer(doc.get());
    for (int i = 0; i < 64; ++i) rects.push_back({place(random), place(random), extent(random), extent(random)});
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void SnapRect(benchmark::State& state) {
  Scene& s = scene();
  DragResults hits;
  size_t i = 0;
  for (auto _ : state) {
    double dx = 0, dy = 0;
    benchmark::DoNotOptimize(s.infos->snapRect(Mask, s.rects[i++ % s.rects.size()], Tolerance, dx, dy, hits));
    benchmark::DoNotOptimize(dx + dy);
  }
}
BENCHMARK(SnapRect);

// The peer: the same candidate points in a flat array, nearest offset per
// axis for the three reference points, no hit lists.
void PlainLoop(benchmark::State& state) {
  Scene& s = scene();
  struct Point {
    double x, y;
    int32_t kind;
  };
  std::vector<Point> points;
  // Copying the candidates out before the timed loop leaves only the arithmetic over a flat array
  // to measure.
  for (int32_t i = 0; i < s.infos->getCandidateCount(); ++i) {
    const auto c = s.infos->getCandidate(i);
    points.push_back({c->getPoint().x, c->getPoint().y, c->getKind()});
  }
  size_t i = 0;
  for (auto _ : state) {
    const CRectD& r = s.rects[i++ % s.rects.size()];
    const CPointD refs[3] = {{r.x, r.y}, {r.right(), r.bottom()}, r.getCentre()};
    // Starting at the tolerance makes it the limit: an axis with no candidate close enough ends at
    // 4.
    double bestX = Tolerance, bestY = Tolerance;
    for (const CPointD& p : refs) {
      for (const Point& c : points) {
        if ((c.kind & Mask) == 0) continue;
        // A candidate counts for one axis only: x if it has a bit of AlignAllX, otherwise y.
        const bool isX = (c.kind & AlignAllX) != 0;
        const double d = isX ? c.x - p.x : c.y - p.y;
        double& best = isX ? bestX : bestY;
        // The smaller distance wins whatever its sign: with best at 4, an offset of -2.5 replaces
        // it, and a later 3 does not. Offsets within 0.0001 of the best also replace it.
        if (std::fabs(d) < std::fabs(best) || std::fabs(d - best) < 0.0001) best = d;
      }
    }
    benchmark::DoNotOptimize(bestX + bestY);
  }
}
BENCHMARK(PlainLoop);

} // namespace
