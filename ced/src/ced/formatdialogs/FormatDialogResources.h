#pragma once

namespace ced {

// The layouts of the paper formats and disc diameter dialogs, unless
// "ced.xrc" carries them.
void ensureFormatDialogResources();

} // namespace ced
