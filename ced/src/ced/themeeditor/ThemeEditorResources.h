#pragma once

namespace ced {

// The layouts of the theme editor's frame and of its general tab.
void ensureThemeEditorResources();

} // namespace ced
