#pragma once

#include "portal/CServicePortal.h"

namespace portal::dailymotion {

inline const SServiceTraits Traits{"dailymotion", "{12A97085-0FFC-44FF-9A54-7FA4E8F33459}",
                                   "portal.dailymotion.exception",
                                   {"BRINDLEX_DAILYMOTION_WEB_HOST", "www.dailymotion.com"}};
inline const SHostSetting ApiHost{"BRINDLEX_DAILYMOTION_API_HOST", "api.dailymotion.com"};

// The video service, signed in with OAuth 2.0 (scope: property 103).
class CDailymotion : public TServicePortal<CPortalBaseOAuth2> {
public:
  CDailymotion() : TServicePortal(Traits) {}
  bool login(int32_t ownerWindow) override;
};

class CPortalProvider : public TServiceProvider<CDailymotion> {
public:
  CPortalProvider() : TServiceProvider(Traits) {}
};

} // namespace portal::dailymotion
