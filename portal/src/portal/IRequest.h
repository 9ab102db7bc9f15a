#pragma once

#include "veko/base/IBase.h"

namespace portal {

// Marks the request objects of a portal.
class IRequest : public virtual veko::IBase {};

} // namespace portal
