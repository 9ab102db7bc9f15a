#pragma once

namespace ced {

// Every dialog, message box, file chooser and modal frame of the embedded
// editor gets as its parent the editor's frame (wx's top window) or a
// window inside it; GTK makes the dialog transient for that window, which
// lies inside the host's plug where the window manager sees no toplevel,
// so the manager would let the host's window cover the dialog. From the
// first call on, a toplevel window transient for a window the manager does
// not manage is, as it maps, made transient for the managed toplevel
// around it: the host's window, in this process or another. Once per
// process; GUI thread.
void keepDialogsOverTheHost();

} // namespace ced
