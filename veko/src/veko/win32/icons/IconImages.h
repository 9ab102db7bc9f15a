#pragma once

#include <cstddef>
#include <cstdint>

#include "veko/base/P.h"

namespace veko {
class String;
}

namespace veko::gui {
class IRGBAImage;
}

namespace veko::win32 {

// No icon is larger than this on either side: pixel data from files and
// URIs that claims more is refused before anything is allocated.
inline constexpr int32_t MaxIconSide = 1024;
// Icon files larger than this are not read.
inline constexpr int64_t MaxIconFileBytes = 16 * 1024 * 1024;

// The image of an icon file held in memory: an ICO file (its entry that
// best fits the size; entries of 1, 4, 8, 24 and 32 bits or PNG) or a PNG
// file, scaled to the size when it differs (a size of 0 keeps the
// image's own). Null for anything malformed, truncated or too large.
P<gui::IRGBAImage> decodeIconFile(const uint8_t* data, size_t size, int32_t width, int32_t height);
// A PNG image as it is; null when it does not decode or is too large.
P<gui::IRGBAImage> decodePng(const uint8_t* data, size_t size);
// decodeIconFile over the file at a native path; null when it cannot be read.
P<gui::IRGBAImage> readIconFile(const String& path, int32_t width, int32_t height);
// The image resampled to the size by area averaging; the image itself when
// the size is already its own or a side is 0 or less.
P<gui::IRGBAImage> scaleIconImage(gui::IRGBAImage* image, int32_t width, int32_t height);

} // namespace veko::win32
