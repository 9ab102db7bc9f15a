#pragma once

namespace ced {

// The names of a target's row controls in the layout: "<prefix>Checkbox",
// "<prefix>Text", ... and the row's panel and picture.
struct STargetRowNames {
  const char* prefix;
  const char* panel;
  const char* picture;
};

// Indexed by target type.
extern const STargetRowNames TargetRowNames[6];

// The target page's layout "ced.TargetPanel", unless "ced.xrc" has it.
void ensureTargetPanelResources();

} // namespace ced
