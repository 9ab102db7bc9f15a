#pragma once

namespace ced {

// Every dialog and frame of the editor that has a parent window opens over
// that parent: once the window manager has mapped it, one whose middle came
// up more than an eighth of the parent's size away from the middle of its
// parent's top-level window is centred on that window, kept inside the
// parent's monitor (a window manager places a window whose parent it does
// not see, as a dialog of the editor inside a host's socket, at the
// screen's top-left, and wx's own centring before the show is lost on a
// second dialog of a kind). A window that already shows over its parent is
// left where it is, and one the person has clicked or typed in stays where
// it is from then on. Installed once, for the editor's whole run, as a wx
// event filter on the windows' show and size events and the first click or
// key in them.
void installDialogPlacement();

} // namespace ced
