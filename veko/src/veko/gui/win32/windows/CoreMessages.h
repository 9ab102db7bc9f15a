#pragma once

#include <cstdint>

namespace veko::gui::win32 {

// The message records GTK's signals become in a core window's dispatch,
// with the numbers their Win32 counterparts carry.
namespace msg {
inline constexpr uint32_t Destroy = 0x0002;        // "destroy"
inline constexpr uint32_t Size = 0x0005;           // "size-allocate", "configure-event"
inline constexpr uint32_t Close = 0x0010;          // "delete-event"
inline constexpr uint32_t WindowPosChanged = 0x0047;  // "window-state-event"
inline constexpr uint32_t ThemeChanged = 0x031A;   // "style-updated"
inline constexpr uint32_t Command = 0x0111;        // a control's own signal ("clicked", "changed")
inline constexpr uint32_t MouseMove = 0x0200;      // "motion-notify-event"
// The frame's own: the mask is applied again once a size change settled.
inline constexpr uint32_t ApplyMask = 4445;
} // namespace msg

// Notification codes of Command, as the controls send them.
namespace notify {
inline constexpr int32_t Clicked = 0;
inline constexpr int32_t DoubleClicked = 5;
inline constexpr int32_t EditChange = 0x300;
} // namespace notify

// What a hook may set as the answer of a message.
struct SMessageContext {
  intptr_t result = 0;
};

} // namespace veko::gui::win32
