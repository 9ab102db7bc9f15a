#pragma once

namespace ced {

// One square tile of a mosaic: its top-left grid cell and its side in cells.
struct CMosaikTile {
  int x = 0;
  int y = 0;
  double width = 1;
  double height = 1;
};

} // namespace ced
