#pragma once

#include <cstddef>
#include <cstdint>

namespace veko::gui::format::mng {

// Whether every image an MNG embeds fits its frame (MHDR's width and
// height): libmng allocates, and copies on every display, objects of the
// sizes the images declare, so a tiny frame could make it handle gigabytes
// nobody can see. Still PNG and JNG files and data without an MHDR pass.
bool embeddedImagesFitFrame(const uint8_t* file, size_t size);

// Whether a PNG is 8-bit R, G, B, A, or a JNG 8-bit colour with 8-bit JPEG
// alpha, with no colour-space chunk but sRGB: libmng then stores exactly the
// pixels its display would show over a clear canvas (but for the colour of
// clear pixels), 4 bytes each, rows packed. Its width and height when it
// is, otherwise false.
bool isPlainRgba8Still(const uint8_t* file, size_t size, uint32_t& width, uint32_t& height);

} // namespace veko::gui::format::mng
