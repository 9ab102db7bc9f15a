#pragma once

#include <string>

#include "trackwright_gui/GuiModuleInterface.h"
#include "veko/base/P.h"
#include "skin/IBaseSkinProvider.h"

namespace trackwright::gui {

// The module's start-up, once per process on the GUI thread: the GTK
// window system, the private wx application (no loop of its own: the
// host's GTK loop dispatches), the SVG loader in the image manager, the
// base skin from "skins/baseskin/" in the program folder (a missing folder
// is a warning), the GTK clipboard behind the platform's clipboard and the
// browser frames in which the portals sign in. A
// second start does nothing. Throws CError when there is no display; then
// nothing is kept and a later start tries again.
void startGui(const TrackwrightGuiServices& services);
bool isGuiStarted();

// The base skin loaded at start-up; null before it or without the folder.
veko::P<veko::gui::IBaseSkinProvider> getBaseSkinProvider();

// The skin of "skins/baseskin/" in the program folder (UTF-8, ending in
// "/"); a missing folder is logged as a warning and gives null.
veko::P<veko::gui::IBaseSkinProvider> loadBaseSkin(const std::string& programFolder);

// One idle pass of the private wx application; nothing before start-up.
void processIdle();

// A line into the library's log manager; before start-up to stderr.
void logLine(int32_t level, const char* text);

} // namespace trackwright::gui
