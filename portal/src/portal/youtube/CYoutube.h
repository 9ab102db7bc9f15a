#pragma once

#include "portal/CServicePortal.h"

namespace portal::youtube {

inline const SServiceTraits Traits{"youtube", "{B94AE378-C8B3-418E-BDFD-F0CEDB1908B0}", "portal.youtube.exception",
                                   {"BRINDLEX_YOUTUBE_WEB_HOST", "www.youtube.com"}};
inline const SHostSetting AuthHost{"BRINDLEX_YOUTUBE_AUTH_HOST", "accounts.google.com"};
inline const SHostSetting ApiHost{"BRINDLEX_YOUTUBE_API_HOST", "www.googleapis.com"};

// The video service, signed in with OAuth 2.0 (scope: property 103).
class CYoutube : public TServicePortal<CPortalBaseOAuth2> {
public:
  CYoutube() : TServicePortal(Traits) {}
  bool login(int32_t ownerWindow) override;
};

class CPortalProvider : public TServiceProvider<CYoutube> {
public:
  CPortalProvider() : TServiceProvider(Traits) {}
};

} // namespace portal::youtube
