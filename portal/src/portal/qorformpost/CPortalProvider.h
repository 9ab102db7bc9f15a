#pragma once

#include "portal/IPortalProvider.h"
#include "veko/base/CObject.h"

namespace portal::qorformpost {

class CPortalProvider : public veko::CObject, public virtual IPortalProvider {
public:
  veko::String getName() override { return veko::String::fromLiteral("qorformupload"); }
  // Any address may be a form's target.
  bool canHandle(veko::IURI*) override { return true; }
  veko::P<IPortal> createPortal() override;
};

} // namespace portal::qorformpost
