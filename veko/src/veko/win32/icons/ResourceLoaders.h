#pragma once

#include <cstdint>

#include "veko/win32/icons/Handles.h"

namespace veko {
class IURI;
class String;
} // namespace veko

namespace veko::win32 {

// LoadImageW flags that the loaders look at.
inline constexpr uint32_t LR_LOADFROMFILE = 0x10;
inline constexpr uint32_t LR_SHARED = 0x8000;

// The icon a resource URI names, at width x height, or 0: "winModRes"
// (a module resource), "winHandle" (a live icon handle) or, for any other
// scheme, the icon file at the URI's native path. A handle loaded with
// LR_SHARED stays the process's and is destroyed by no one; any other
// belongs to the caller. A "winHandle" URI that owns its handle
// (CWin32IconHandleURI) hands that handle over; any other "winHandle" URI
// gives the caller a handle of its own to the same pixels, so two owners
// never destroy one handle.
IconHandle loadResourceIcon(const IURI& uri, int32_t width, int32_t height, uint32_t flags);
IconHandle loadLargeResourceIcon(const IURI& uri, uint32_t flags);
IconHandle loadSmallResourceIcon(const IURI& uri, uint32_t flags);
// A menu of a module ("winModRes", a new handle the caller owns) or a live
// menu handle ("winHandle", handed on unchanged); 0 otherwise.
MenuHandle loadResourceMenu(const IURI& uri);

// ExtractIconExW for one icon: the small (16) or large (32) icon at an
// index of a module. The system modules of the standard icons ("shell32",
// "imageres", "explorer", with or without ".dll"/".exe") are drawn from
// the built-in set or the icon theme; any other module is an icon file
// (ICO or PNG), which holds the one icon at index 0. 0 when none.
IconHandle extractIcon(const String& modulePath, int32_t index, bool small);
// LoadImageW (IMAGE_ICON, LR_LOADFROMFILE) of the icon file at a native path.
IconHandle loadIconFile(const String& path, int32_t width, int32_t height, uint32_t flags);

} // namespace veko::win32
