#include "trackwright/editor/CTrackModifier.h"

namespace trackwright {

void CTrackModifierEqualizer::setValue(int32_t index, double value) {
  // A negative band has no place in the list; writing it would land before it.
  if (index < 0) return;
  if (static_cast<size_t>(index) >= values.size()) values.resize(static_cast<size_t>(index) + 1, 0.0);
  values[static_cast<size_t>(index)] = value;
}

double CTrackModifierEqualizer::getValue(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= values.size()) return 0.0;
  return values[static_cast<size_t>(index)];
}

} // namespace trackwright
