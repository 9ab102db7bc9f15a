#include "graphics/components/view/RulerTicks.h"

#include <algorithm>
#include <cmath>

namespace graphics::components {

std::vector<SRulerTick> rulerTicks(double boxStart, double boxEnd, double visibleStart, double visibleEnd) {
  std::vector<SRulerTick> ticks;
  if (!(boxEnd > boxStart) || !(visibleEnd >= visibleStart)) return ticks;
  const double first = std::trunc(std::trunc(boxStart) / 10) * 10;
  // Jumping to the visible part keeps the steps on the same multiples of 5.
  double pos = std::max(first, std::floor(visibleStart / 10) * 10);
  const double end = std::min(boxEnd, visibleEnd + 5);
  for (; pos < end; pos = std::floor(pos) + 5) {
    const long long n = (long long)pos;
    ticks.push_back({pos, n % 10 == 0 ? 6 : 3, n % 50 == 0});
  }
  return ticks;
}

} // namespace graphics::components
