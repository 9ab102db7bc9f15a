#pragma once

namespace trackwright::gui {

// Puts GTK's clipboard behind the platform layer's clipboard calls, for
// calls made on the thread that installs it (the GUI thread, where GTK
// lives); other threads keep the in-process clipboard.
void installGtkClipboardHook();

} // namespace trackwright::gui
