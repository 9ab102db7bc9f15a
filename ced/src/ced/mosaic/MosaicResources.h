#pragma once

namespace ced {

// The layout of the mosaic settings dialog, unless "ced.xrc" carries it.
void ensureMosaicResources();

} // namespace ced
