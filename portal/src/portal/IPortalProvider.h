#pragma once

#include "portal/IPortal.h"

namespace portal {

// Makes the portals of one kind and tells which URIs they serve.
class IPortalProvider : public virtual veko::IBase {
public:
  virtual veko::String getName() = 0;
  virtual bool canHandle(veko::IURI* uri) = 0;
  virtual veko::P<IPortal> createPortal() = 0;
};

} // namespace portal
