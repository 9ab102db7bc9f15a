#include "graphics/components/xrc/CPrintPreviewXmlHandler.h"

namespace graphics::components {

wxIMPLEMENT_DYNAMIC_CLASS(CPrintPreviewXmlHandler, wxXmlResourceHandler);

} // namespace graphics::components
