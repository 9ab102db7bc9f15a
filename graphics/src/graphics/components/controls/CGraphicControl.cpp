#include "graphics/components/controls/CGraphicControl.h"

#include "graphics/paint/CPaintContext.h"
#if __has_include("graphics/components/drag/CDragController.h")
#include "graphics/components/drag/CDragController.h"
#define CONTROLS_HAVE_DRAG 1
#endif

namespace graphics::components {

bool CGraphicControl::hitTest(int32_t x, int32_t y, CPaintContext& context) {
  CPointD p = context.matrix.invert().transformPoint(CPointD(x, y));
  return getBoundingRect().contains(p);
}

#ifdef CONTROLS_HAVE_DRAG
veko::P<CDragController> CGraphicControl::createDragController(CDragInfos*, int32_t, int32_t, const CMatrix&) {
  return nullptr;
}
#endif

void CGraphicControl::onClick(wxWindow*) {}

void CGraphicControl::setClickable(bool on) {
  uint32_t f = getFlags();
  setFlags(on ? (f | ControlFlagClickable) : (f & ~uint32_t(ControlFlagClickable)));
}

} // namespace graphics::components
