#pragma once

#include "curlpp/http/IHTTPClient.h"
#include "curlpp/http/IHTTPListener.h"
#include "portal/CServicePortal.h"
#include "portal/youtube/IYoutube.h"

namespace portal::youtube {

inline const SServiceTraits Traits{"youtube", "{B94AE378-C8B3-418E-BDFD-F0CEDB1908B0}", "portal.youtube.exception",
                                   {"BRINDLEX_YOUTUBE_WEB_HOST", "www.youtube.com"}, "Youtube"};
inline const SHostSetting AuthHost{"BRINDLEX_YOUTUBE_AUTH_HOST", "accounts.google.com"};
inline const SHostSetting ApiHost{"BRINDLEX_YOUTUBE_API_HOST", "www.googleapis.com"};

// An uploaded video.
class CVideo : public veko::CObject, public virtual IVideo {
public:
  explicit CVideo(veko::P<veko::IURI> uri) : uri(std::move(uri)) {}
  veko::P<veko::IURI> getUri() override { return uri; }

private:
  veko::P<veko::IURI> uri;
};

// The upload's metadata: snippet (title, description, tags) and a public
// status, as compact JSON in UTF-8.
std::string videoMetadata(const veko::String& title, const veko::String& description, veko::IArray* tags);

// The video service, signed in with OAuth 2.0 (scope: property 103); it
// uploads a file in one resumable-session PUT, telling its listeners the
// progress.
class CYoutube : public TUploadingPortal<CPortalBaseOAuth2>, public virtual IYoutube {
public:
  CYoutube();
  bool login(int32_t ownerWindow) override;

  // The video, or null when the service names none; the HTTP status as the
  // code of a refused request.
  veko::P<IVideo> uploadVideo(veko::IURI& file, const veko::String& title, const veko::String& description,
                              veko::IArray* tags) override;
};

class CPortalProvider : public TServiceProvider<CYoutube> {
public:
  CPortalProvider() : TServiceProvider(Traits) {}
};

} // namespace portal::youtube
