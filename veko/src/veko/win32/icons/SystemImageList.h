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

// The stand-in of the shell's system image list of small icons: one entry
// per freedesktop icon name, in the order first asked for, shared by the
// whole process. The first entries are fixed; index 0 is the icon of an
// unknown file, as on Windows.
enum SystemIconIndex : int32_t {
  SystemIconUnknown = 0,
  SystemIconDocument = 1,
  SystemIconApplication = 2,
  SystemIconFolder = 3,
  SystemIconFolderOpen = 4,
  SystemIconNetwork = 5,
  SystemIconComputer = 6,
  SystemIconDesktop = 7,
  SystemIconDrive = 8,
  SystemIconTrash = 9,
  SystemIconFavorites = 10,
};

inline constexpr int32_t SmallIconSize = 16;
inline constexpr int32_t LargeIconSize = 32;

// The entry of the name, added when it is new.
int32_t getSystemIconIndex(const String& iconName);
// The name of an entry; null outside the list.
String getSystemIconName(int32_t index);
// The 16 x 16 pixels of an entry (the theme's or the built-in glyph); null
// outside the list.
P<gui::IRGBAImage> getSystemIconImage(int32_t index);

} // namespace veko::win32
