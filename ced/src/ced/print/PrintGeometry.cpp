/*
 * Paper and bitmap sizing for printing: the paper rectangle is shifted and shrunk by a correction,
 * and an item bitmap gets the divisor that fits it into fixed limits and a memory limit such as
 * itemBitmapMemoryLimit returns.
 */
#include "ced/print/PrintGeometry.h"

#include <cmath>

#include "veko/win32/info/MemoryStatus.h"

namespace ced {

double dotsPerMillimetre(int dotsPerInch) { return dotsPerInch * InchesPerMillimetre; }

wxRect correctPaperRect(const wxRect& paper, double correctionX, double correctionY, double kx, double ky) {
  if (std::fabs(correctionX) < 0.0001 && std::fabs(correctionY) < 0.0001) return paper;
  const double sx = correctionX * kx;
  const double sy = correctionY * ky;
  return wxRect(static_cast<int>(paper.x + sx), static_cast<int>(paper.y + sy), static_cast<int>(paper.width - sx),
                static_cast<int>(paper.height - sy));
}

int findReduction(double width, double height, uint64_t memoryLimit) {
  for (int n = 1;; ++n) {
    const double w = width / n;
    const double h = height / n;
    // The extra pixel per side allows for rounding up. A 20000 x 10000 item is too wide at n = 1
    // and 2; n = 3 fits.
    const auto bytes = static_cast<uint64_t>((w + 1) * (h + 1) * 4);
    if (w <= MaxItemBitmapSide && h <= MaxItemBitmapSide && bytes <= MaxItemBitmapBytes && bytes <= memoryLimit)
      return n;
    if (w <= 1 && h <= 1) return n;
  }
}

uint64_t itemBitmapMemoryLimit() {
  veko::SMemoryStatus status;
  veko::win32::readMemoryStatus(status);
  return status.totalPhysical / 2;
}

} // namespace ced
