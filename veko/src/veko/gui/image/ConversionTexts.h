#pragma once

#include "veko/gui/image/IImageScan.h"
#include "veko/text/String.h"

namespace veko::gui {

// The template with "%SOURCE%" replaced by the text of the source scan's
// pixel format, then "%DEST%" by the text of the target.
String conversionDetails(const String& text, IImageScan* source, IPixelFormat* target);

} // namespace veko::gui
