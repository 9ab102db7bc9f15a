#pragma once

#include <functional>

#include <wx/dc.h>

#include "graphics/effects/TEffectDC.h"

namespace graphics {

// Runs f with an anti-aliasing effect DC over the paint context's DC, a
// memory DC or a memory effect DC; false when the DC is neither.
bool withGCEffectDC(wxDC* dc, const std::function<void(CGCEffectDC&)>& f);

} // namespace graphics
