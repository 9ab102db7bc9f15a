#pragma once

#include <cairo.h>

#include "veko/gui/mask/IMask.h"

namespace veko::gui::win32 {

// The region of a mask for gtk_widget_shape_combine_region, built from the
// mask's rectangles. Null (the window stays rectangular) when the mask is
// one rectangle covering its whole size; the caller destroys a region it
// gets. Throws COutOfmemoryException when memory runs out.
cairo_region_t* createMaskRegion(IMask& mask);

} // namespace veko::gui::win32
