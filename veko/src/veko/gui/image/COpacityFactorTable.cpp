#include "veko/gui/image/COpacityFactorTable.h"

namespace veko::gui {

COpacityFactorTable::COpacityFactorTable() noexcept {
  for (uint32_t i = 0; i < 256; ++i) table[i] = i * 65536 / 255 + 1;
}

namespace {
// Made while the library loads: the routines may run on any thread.
const COpacityFactorTable opacityFactors;
} // namespace

const COpacityFactorTable& COpacityFactorTable::get() noexcept { return opacityFactors; }

} // namespace veko::gui
