#pragma once

#include <wx/string.h>

namespace graphics {

// Each run of consecutive right-to-left characters (by their bidi types)
// reversed in place, so that the characters can be placed one by one in
// visual order.
wxString reverseRightToLeftRuns(const wxString& text);

} // namespace graphics
