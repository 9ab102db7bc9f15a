#pragma once

#include <memory>

#include <wx/bitmap.h>

namespace graphics {

// The colours of one pass with the alpha that a second pass of the same
// drawing in mask mode gives (its red channel); the sizes must agree.
std::unique_ptr<wxBitmap> withCoverageAlpha(const wxBitmap& colours, const wxBitmap& coverage);

} // namespace graphics
