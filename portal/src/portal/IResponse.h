#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/streams/IInStream.h"

namespace portal {

// A portal's answer; the body can always be read again.
class IResponse : public virtual veko::IBase {
public:
  virtual veko::P<veko::IInStream> getBodyStream() = 0;
};

} // namespace portal
