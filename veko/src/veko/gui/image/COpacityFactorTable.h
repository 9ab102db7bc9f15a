#pragma once

#include <cstdint>

#include "veko/base/CObject.h"

namespace veko::gui {

// An opacity within 0 to 1; NaN counts as fully transparent.
inline double clampOpacity(double opacity) {
  if (!(opacity > 0)) return 0;
  return opacity < 1 ? opacity : 1;
}

// Fractions of full alpha in 1/65536 units, rounded up by one: entry i is
// floor(i * 65536 / 255) + 1 (0 is 1, 255 is 65537). The blend routines
// use it in place of divisions by 255. One instance lives as long as the
// library: get().
class COpacityFactorTable : public CObject {
public:
  COpacityFactorTable() noexcept;

  static const COpacityFactorTable& get() noexcept;

  uint32_t operator[](uint32_t alpha) const noexcept { return table[alpha & 0xFF]; }
  const uint32_t* data() const noexcept { return table; }

private:
  uint32_t table[256];
};

} // namespace veko::gui
