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

// The installed icon theme stands in for the shell's icons: the path of
// the PNG of a freedesktop icon name in the "Adwaita" or "hicolor" theme
// below the data folders (XdgFolders.h), the size nearest the wish first
// (larger before smaller); empty when no theme has it.
String findThemeIcon(const String& iconName, int32_t size);
// The theme's PNG at size x size, or the built-in glyph for the name when
// no theme has it or it does not decode.
P<gui::IRGBAImage> loadNamedIcon(const String& iconName, int32_t size);

} // namespace veko::win32
