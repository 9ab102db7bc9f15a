#include "portal/facebook/CFacebook.h"

namespace portal::facebook {

bool CFacebook::login(int32_t ownerWindow) {
  readCredentials();
  std::string web = "https://" + traits.webHost.get();
  return signInOAuth2(ownerWindow, web, web + "/dialog/oauth",
                      veko::String::fromUTF8(web + "/connect/login_success.html"), getProperty(103, veko::String()),
                      1025, 630);
}

} // namespace portal::facebook
