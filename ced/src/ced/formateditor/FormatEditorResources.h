#pragma once

namespace ced {

// The layouts of the paper-format editor's dialog and pages, unless the
// application's resources carry them.
void ensureFormatEditorResources();

} // namespace ced
