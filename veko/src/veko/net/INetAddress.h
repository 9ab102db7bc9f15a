#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko::net {

// A network end point named by a resolver.
class INetAddress : public virtual IBase {
public:
  virtual P<INetAddress> clone() = 0;
  virtual bool equals(INetAddress* other) = 0;
};

} // namespace veko::net
