#pragma once

#include <string>

namespace veko::win32 {

// Whether an input device list in the form of /proc/bus/input/devices
// holds a touch screen: a device with the direct-input property whose
// absolute axes include X or the multi-touch X. Windows asks the digitizer
// for an integrated or multi-input touch device that is ready; a listed
// device is ready.
bool hasTouchScreen(const std::string& inputDevices);

// The same for the devices of this machine.
bool detectTouchScreen();

} // namespace veko::win32
