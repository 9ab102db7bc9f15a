#include "portal/dropbox/CDropBox.h"

namespace portal::dropbox {

bool CDropBox::login(int32_t ownerWindow) {
  readCredentials();
  veko::String callback = readCallback();
  std::string api = "https://" + ApiHost.get() + "/1/";
  std::string web = "https://" + traits.webHost.get();
  return signInOAuth1(ownerWindow, web, api + "oauth/request_token", web + "/1/oauth/authorize",
                      api + "oauth/access_token", callback, 940, 525);
}

} // namespace portal::dropbox
