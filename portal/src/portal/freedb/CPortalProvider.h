#pragma once

#include "portal/IPortalProvider.h"
#include "veko/base/CObject.h"

namespace portal::freedb {

class CPortalProvider : public veko::CObject, public virtual IPortalProvider {
public:
  veko::String getName() override;
  // http or https URIs of the public CDDB web host, in any letter case.
  bool canHandle(veko::IURI* uri) override;
  veko::P<IPortal> createPortal() override;
};

} // namespace portal::freedb
