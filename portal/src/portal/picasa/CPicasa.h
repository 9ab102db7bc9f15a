#pragma once

#include "portal/CServicePortal.h"

namespace portal::picasa {

inline const SServiceTraits Traits{"Picasa", "{46323666-0D64-42FD-A4F1-670836031D6F}", "portal.picasa.exception",
                                   {"BRINDLEX_PICASA_WEB_HOST", "picasaweb.google.com"}};
inline const SHostSetting SignInHost{"BRINDLEX_PICASA_SIGNIN_HOST", "accounts.google.com"};

// The web-album service, signed in with OAuth 2.0 to the caller's redirect
// address (property 102) for the service's feed scope.
class CPicasa : public TServicePortal<CPortalBaseOAuth2> {
public:
  CPicasa() : TServicePortal(Traits) {}
  bool login(int32_t ownerWindow) override;
};

class CPortalProvider : public TServiceProvider<CPicasa> {
public:
  CPortalProvider() : TServiceProvider(Traits, true) {}
};

} // namespace portal::picasa
