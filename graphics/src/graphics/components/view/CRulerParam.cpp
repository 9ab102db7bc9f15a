#include "graphics/components/view/CRulerParam.h"

#include <wx/settings.h>

#include "graphics/components/view/CView.h"
#include "graphics/components/view/ViewSeams.h"

namespace graphics::components {

CRulerParam::CRulerParam()
    : width(int32_t(int64_t(seams::screenDpi()) * 20 / 96)), backgroundColour(*wxWHITE), textColour(*wxBLACK),
      highlightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION)) {}

} // namespace graphics::components
