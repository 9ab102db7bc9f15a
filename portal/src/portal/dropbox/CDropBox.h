#pragma once

#include "portal/CServicePortal.h"

namespace portal::dropbox {

inline const SServiceTraits Traits{"DropBox", "{9D583BAD-B81A-4BAA-8FBD-F463ED6B18A5}", "portal.dropbox.exception",
                                   {"BRINDLEX_DROPBOX_WEB_HOST", "www.dropbox.com"}};
inline const SHostSetting ApiHost{"BRINDLEX_DROPBOX_API_HOST", "api.dropbox.com"};

// The file-storage service, signed in with OAuth 1.0.
class CDropBox : public TServicePortal<CPortalBaseOAuth> {
public:
  CDropBox() : TServicePortal(Traits) {}
  bool login(int32_t ownerWindow) override;
};

class CPortalProvider : public TServiceProvider<CDropBox> {
public:
  CPortalProvider() : TServiceProvider(Traits) {}
};

} // namespace portal::dropbox
