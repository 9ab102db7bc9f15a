#pragma once

#include <wx/string.h>

#include "graphics/components/drag/CDragInfos.h"

namespace graphics {
struct CPaintContext;
}

namespace graphics::components {

// The translated hint with its %placeholder% shown as the key's picture.
wxString keyHint(const char* key, const char* englishDefault, const char* placeholder, const char* picture);

// Frames, in a 3 px red pen, every hit's target element that is not tagged
// "background"; outward widens each frame to whole pixels first.
void frameHitTargets(CPaintContext& context, const DragResults& hits, bool outward);

} // namespace graphics::components
