#pragma once

#include "qmx2/common/SonameLibrary.h"

namespace trackwright {

using qmx2::common::loadLibraryBySoname;

} // namespace trackwright
