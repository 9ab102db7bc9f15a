#pragma once

#include <cstdint>

#include "veko/text/String.h"

namespace veko::win32 {

// Styles of a message box, as Windows numbers them.
inline constexpr uint32_t MessageBoxOk = 0x0;
inline constexpr uint32_t MessageBoxIconInformation = 0x40;

// Shows a message box owned by a native window (may be null) and answers
// the button pressed (1 for OK). The window toolkit installs the handler
// that shows real boxes; until one is installed the message goes to
// stderr, the one place a program without windows can tell its user.
using MessageBoxHandler = int32_t (*)(void* ownerWindow, const String& text, const String& caption,
                                      uint32_t style);

// Installs a handler and answers the one it replaces; null restores the
// default.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
int32_t showMessageBox(void* ownerWindow, const String& text, const String& caption, uint32_t style);

} // namespace veko::win32
