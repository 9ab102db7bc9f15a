#pragma once

#include <cstddef>
#include <cstdint>

namespace veko::gui::format::mng {

// Whether every image an MNG embeds fits its frame (MHDR's width and
// height): libmng allocates, and copies on every display, objects of the
// sizes the images declare, so a tiny frame could make it handle gigabytes
// nobody can see. Still PNG and JNG files and data without an MHDR pass.
bool embeddedImagesFitFrame(const uint8_t* file, size_t size);

} // namespace veko::gui::format::mng
