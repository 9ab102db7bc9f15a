#include "graphics/components/xrc/CViewXmlHandler.h"

namespace graphics::components {

wxIMPLEMENT_DYNAMIC_CLASS(CViewXmlHandler, wxXmlResourceHandler);

} // namespace graphics::components
