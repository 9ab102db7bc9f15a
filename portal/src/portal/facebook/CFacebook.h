#pragma once

#include "portal/CServicePortal.h"

namespace portal::facebook {

inline const SServiceTraits Traits{"Facebook", "{8A876F8E-E801-4AB9-85D6-489E32AD3AA4}", "portal.facebook.exception",
                                   {"BRINDLEX_FACEBOOK_WEB_HOST", "www.facebook.com"}};
inline const SHostSetting GraphHost{"BRINDLEX_FACEBOOK_GRAPH_HOST", "graph.facebook.com"};

// The social service, signed in with OAuth 2.0 (scope: property 103) to its
// own success page.
class CFacebook : public TServicePortal<CPortalBaseOAuth2> {
public:
  CFacebook() : TServicePortal(Traits) {}
  bool login(int32_t ownerWindow) override;
};

class CPortalProvider : public TServiceProvider<CFacebook> {
public:
  CPortalProvider() : TServiceProvider(Traits) {}
};

} // namespace portal::facebook
