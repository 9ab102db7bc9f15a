#pragma once

#include <functional>
#include <memory>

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

// Holds fixed keys for its lifetime, then restores the source before it.
class ScopedModifierKeys {
public:
  explicit ScopedModifierKeys(ModifierKeys keys);
  ~ScopedModifierKeys();
  ScopedModifierKeys(const ScopedModifierKeys&) = delete;
  ScopedModifierKeys& operator=(const ScopedModifierKeys&) = delete;
  // Changes the keys reported while the scope lasts.
  void set(ModifierKeys keys) { *held = keys; }

private:
  std::shared_ptr<ModifierKeys> held;
  ModifierKeySource previous;
};

} // namespace graphics::components::seams
