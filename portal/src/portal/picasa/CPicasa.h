#pragma once

#include "curlpp/http/IHTTPClient.h"
#include "curlpp/http/IHTTPListener.h"
#include "portal/CServicePortal.h"
#include "veko/streams/IInStream.h"

namespace portal::picasa {

inline const SServiceTraits Traits{"Picasa", "{46323666-0D64-42FD-A4F1-670836031D6F}", "portal.picasa.exception",
                                   {"BRINDLEX_PICASA_WEB_HOST", "picasaweb.google.com"}};
inline const SHostSetting SignInHost{"BRINDLEX_PICASA_SIGNIN_HOST", "accounts.google.com"};

// The web-album service, signed in with OAuth 2.0 to the caller's redirect
// address (property 102) for the service's feed scope.
class CPicasa : public TUploadingPortal<CPortalBaseOAuth2> {
public:
  CPicasa();
  bool login(int32_t ownerWindow) override;

  struct SUploaded {
    std::string id;
    int64_t timestampMs = 0;  // the service's, since 1970
  };
  // Posts the media (of its real MIME type) with an Atom entry into the
  // album; code 4 when the reply names no photo, 102 for a refused post.
  SUploaded uploadPhoto(veko::IInStream* data, const veko::String& fileName, const veko::String& title,
                        const veko::String& summary, const veko::String& albumId, const veko::String& mimeType);

};

class CPortalProvider : public TServiceProvider<CPicasa> {
public:
  CPortalProvider() : TServiceProvider(Traits, true) {}
};

} // namespace portal::picasa
