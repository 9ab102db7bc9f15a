#include "ced/content/CGraphicTableContent.h"

namespace ced {

veko::P<graphics::CGraphicElement> CGraphicTableContent::clone() {
  auto copy = veko::makeP<CGraphicTableContent>();
  copy->assign(this);
  return copy;
}

} // namespace ced
