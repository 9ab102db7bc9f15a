#include "portal/dailymotion/CDailymotion.h"

namespace portal::dailymotion {

bool CDailymotion::login(int32_t ownerWindow) {
  readCredentials();
  return signInOAuth2(ownerWindow, "https://" + traits.webHost.get(), "https://" + ApiHost.get() + "/oauth/authorize",
                      veko::String::fromUTF8(RedirectPage.get()), getProperty(103, veko::String()), 1025, 630);
}

} // namespace portal::dailymotion
