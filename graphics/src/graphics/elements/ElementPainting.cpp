#include "graphics/elements/ElementPainting.h"

namespace graphics {

bool withGCEffectDC(wxDC* dc, const std::function<void(CGCEffectDC&)>& f) {
  if (auto* effect = dynamic_cast<CMemoryEffectDC*>(dc)) {
    CGCEffectDC gc(*effect);
    f(gc);
    gc.flush();
    return true;
  }
  if (auto* memory = dynamic_cast<wxMemoryDC*>(dc)) {
    CGCEffectDC gc(*memory);
    f(gc);
    gc.flush();
    return true;
  }
  return false;
}

} // namespace graphics
