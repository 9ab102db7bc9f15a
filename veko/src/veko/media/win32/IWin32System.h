#pragma once

#include "veko/media/ISystem.h"

namespace veko::media::win32 {

// The platform face of the audio system; it adds no operations.
class IWin32System : public virtual ISystem {};

} // namespace veko::media::win32
