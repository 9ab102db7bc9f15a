#pragma once

#include "veko/win32/SonameLibrary.h"

namespace trackwright {

using veko::win32::loadLibraryBySoname;

} // namespace trackwright
