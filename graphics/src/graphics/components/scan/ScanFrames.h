#pragma once

#include <cstdint>
#include <vector>

#include <sane/sane.h>
#include <wx/image.h>

namespace graphics::components {

// Frames above this are refused: the pictures the dialog takes are smaller.
constexpr int64_t MaxScanFrameBytes = int64_t{50} * 1024 * 1024;

// Bytes per line times lines, in 64 bits so that no product wraps.
bool scanFrameFits(int64_t bytesPerLine, int64_t lines, int64_t limit = MaxScanFrameBytes);

// A gray or RGB frame of depth 1, 8 or 16 as an image; an invalid image for
// other formats or too few bytes. Lines are taken from the bytes' length
// when the parameters leave them open (-1).
wxImage scanFrameToImage(const SANE_Parameters& parameters, const std::vector<unsigned char>& bytes);

} // namespace graphics::components
