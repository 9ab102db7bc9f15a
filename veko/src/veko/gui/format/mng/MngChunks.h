#pragma once

#include <cstddef>
#include <cstdint>

namespace veko::gui::format::mng {

// Whether every image an MNG embeds fits its frame (MHDR's width and
// height): libmng allocates, and copies on every display, objects of the
// sizes the images declare, so a tiny frame could make it handle gigabytes
// nobody can see. Still PNG and JNG files and data without an MHDR pass.
bool embeddedImagesFitFrame(const uint8_t* file, size_t size);

// Why libmng must not display an MNG's magnifications (MAGN chunks), or
// null when it may. libmng sizes a magnified object in 32-bit arithmetic,
// one side from a zero factor a pixel short, and the bottom rows of its
// method 1 by the left factor: what it then writes runs past the block it
// took. So every factor it uses must be at least 1, the bottom factor of
// method 1 no larger than the left one, and the objects must stay within
// the image pixel limit however often they are magnified: object 0 gets a
// fresh image each time, other objects grow with every MAGN that names
// them, as often as a loop or the animation's repeat plays it.
const char* unsafeMagnification(const uint8_t* file, size_t size);

// Whether a PNG is 8-bit R, G, B, A, or a JNG 8-bit colour with 8-bit JPEG
// alpha, with no colour-space chunk but sRGB: libmng then stores exactly the
// pixels its display would show over a clear canvas (but for the colour of
// clear pixels), 4 bytes each, rows packed. Its width and height when it
// is, otherwise false.
bool isPlainRgba8Still(const uint8_t* file, size_t size, uint32_t& width, uint32_t& height);

} // namespace veko::gui::format::mng
