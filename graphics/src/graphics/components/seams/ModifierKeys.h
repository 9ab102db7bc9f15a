#pragma once

#include <functional>

#include "graphics/components/seams/ScopedSeam.h"

namespace graphics::components::seams {

// The modifier keys that drags and clicks consult at each event.
struct ModifierKeys {
  bool shift = false;
  bool alt = false;
  bool control = false;
};

using ModifierKeySource = std::function<ModifierKeys()>;

// The keys held now: wxGetKeyState unless a test installed its own source.
ModifierKeys getModifierKeys();
// An empty source restores wxGetKeyState.
void setModifierKeySource(ModifierKeySource source);
ModifierKeySource& modifierKeySlot();

// Reports fixed keys (changed with set) while it lasts.
class ScopedModifierKeys : public ScopedSeam<ModifierKeys> {
public:
  explicit ScopedModifierKeys(ModifierKeys keys) : ScopedSeam(modifierKeySlot(), keys) {}
};

} // namespace graphics::components::seams
