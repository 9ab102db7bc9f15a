#pragma once

#include "veko/base/IBase.h"

namespace portal {

// Told about a portal's sign-in state; the CDDB portal has none to tell.
class IPortalListener : public virtual veko::IBase {};

} // namespace portal
