#pragma once

#include <cstdint>

#include "veko/base/P.h"

namespace veko {
class String;
}

namespace veko::gui {
class IRGBAImage;
}

namespace veko::win32 {

// The small set of system icons the program draws itself, so that the
// standard icons and the system image list have pixels on a machine
// without an icon theme.
enum class BuiltinIcon : int32_t {
  Unknown,
  Document,
  Application,
  Folder,
  FolderOpen,
  Network,
  Computer,
  Desktop,
  Drive,
  Trash,
  Favorites,
};

// The glyph at size x size pixels (1 to MaxIconSide).
P<gui::IRGBAImage> drawBuiltinIcon(BuiltinIcon icon, int32_t size);
// The glyph that stands for a freedesktop icon name ("folder",
// "audio-x-generic", ...): a document for every file type.
BuiltinIcon builtinIconForName(const String& iconName);

} // namespace veko::win32
