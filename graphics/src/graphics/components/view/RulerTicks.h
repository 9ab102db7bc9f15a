#pragma once

#include <vector>

namespace graphics::components {

// One ruler tick in millimetres: 6 pixels long every 10, 3 at the odd
// multiples of 5, a label every 50.
struct SRulerTick {
  double position;
  int length;
  bool labelled;
};

// The ticks of a content box from boxStart to boxEnd (exclusive), starting at
// the multiple of 10 at or below boxStart (towards zero), walking only the
// part from visibleStart to visibleEnd.
std::vector<SRulerTick> rulerTicks(double boxStart, double boxEnd, double visibleStart, double visibleEnd);

} // namespace graphics::components
