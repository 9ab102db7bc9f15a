#pragma once

#include <cstdint>

#include <wx/gdicmn.h>

namespace ced {

// 1/25.4: millimetres to inches.
inline constexpr double InchesPerMillimetre = 0.03937007874015748;

// Device pixels per millimetre at a resolution in dots per inch.
double dotsPerMillimetre(int dotsPerInch);

// The paper rectangle moved by a correction in millimetres (positive x to
// the right, positive y down) and shrunk by the same amount, truncated
// toward zero; unchanged for a correction below 0.0001 mm.
wxRect correctPaperRect(const wxRect& paper, double correctionX, double correctionY, double kx, double ky);

// Upper bounds of one item bitmap.
inline constexpr double MaxItemBitmapSide = 8000;
inline constexpr uint64_t MaxItemBitmapBytes = 524288000;

// The smallest divisor n of an item bitmap of width x height pixels that
// keeps each side within 8000 pixels and its 32-bit pixels within 500 MiB
// and within memoryLimit bytes. It stops growing once both sides are down
// to one pixel, so a tiny memory limit cannot make it loop for ever.
int findReduction(double width, double height, uint64_t memoryLimit);

// Half of the machine's physical memory.
uint64_t itemBitmapMemoryLimit();

} // namespace ced
