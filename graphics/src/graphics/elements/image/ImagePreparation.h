#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>

#include "graphics/geometry/CPointD.h"

namespace graphics {

// The largest size of the bitmap's aspect ratio inside size; a bitmap
// without width or height leaves the size alone.
CPointD fitSizeToBitmap(const CPointD& size, const CPointD& bitmapSize);

// The picture at width x height, grey (0.299, 0.587, 0.114) unless coloured.
wxImage prepareImage(const wxImage& source, int width, int height, bool coloured);

} // namespace graphics
