#include "portal/picasa/CPicasa.h"

namespace portal::picasa {

bool CPicasa::login(int32_t ownerWindow) {
  readCredentials();
  veko::String redirect = readCallback();
  std::string web = traits.webHost.get();
  return signInOAuth2(ownerWindow, "https://" + web, "https://" + SignInHost.get() + "/o/oauth2/auth", redirect,
                      veko::String::fromUTF8("http://" + web + "/data/"), 920, 665);
}

} // namespace portal::picasa
