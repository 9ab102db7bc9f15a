#pragma once

#include <cstdint>

#include "iwx2/CWebBrowser.h"
#include "oauth/ISignInFrame.h"

namespace iwx2 {

// The portals' sign-in frames, shown by the browser frame. A null system is
// the default window system, null engines a WebKit view per frame.
veko::P<oauth::ISignInFrameFactory> createSignInFrameFactory(veko::gui::IWindowSystem* system = nullptr,
                                                              CWebBrowser::EngineFactory engines = nullptr);

// Makes the portals sign in through these frames; later calls do nothing.
void installSignInFrames();

// The top-level GTK window shown in the X11 window of that id; null for 0
// or an id that is none of ours.
GtkWidget* findTopLevelWindow(int32_t xid);

} // namespace iwx2
