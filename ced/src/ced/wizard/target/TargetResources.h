#pragma once

namespace ced {

// The target page's layout "ced.TargetPanel", unless "ced.xrc" has it.
void ensureTargetPanelResources();

} // namespace ced
