#pragma once

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/string.h>

namespace wxutil {

// pixels x screen dpi / 96, in integers.
int32_t scaleByDpi(int32_t pixels);
// The picture file at width x height (scaled with high quality when its own
// size differs); an invalid bitmap when the file cannot be read.
wxBitmap loadBitmapOfSize(const wxString& path, int width, int height);

} // namespace wxutil
