#pragma once

#include "oauth/COAuth.h"
#include "oauth/COAuthException.h"
#include "oauth2/COAuth2.h"
#include "oauth2/COAuthException.h"
#include "portal/IPortal.h"

namespace portal {

// A portal that signs in with OAuth 1.0; its client is null before the
// first login.
class IPortalOAuth : public virtual IPortal {
public:
  virtual veko::P<oauth::COAuth> getOAuthClient() = 0;
};

// The same for OAuth 2.0.
class IPortalOAuth2 : public virtual IPortal {
public:
  virtual veko::P<oauth2::COAuth2> getOAuthClient() = 0;
};

} // namespace portal
