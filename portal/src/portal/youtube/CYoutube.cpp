#include "portal/youtube/CYoutube.h"

namespace portal::youtube {

bool CYoutube::login(int32_t ownerWindow) {
  readCredentials();
  std::string auth = "https://" + AuthHost.get();
  return signInOAuth2(ownerWindow, auth, auth + "/o/oauth2/auth", veko::String::fromUTF8(RedirectPage.get()),
                      getProperty(103, veko::String()), 1025, 630);
}

} // namespace portal::youtube
