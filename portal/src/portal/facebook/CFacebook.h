#pragma once

#include <string>

#include "curlpp/http/IHTTPRequest.h"
#include "portal/CServicePortal.h"
#include "portal/facebook/IFacebook.h"
#include "veko/containers/IArray.h"
#include "veko/streams/IInStream.h"

namespace portal::facebook {

inline const SServiceTraits Traits{"Facebook", "{8A876F8E-E801-4AB9-85D6-489E32AD3AA4}", "portal.facebook.exception",
                                   {"BRINDLEX_FACEBOOK_WEB_HOST", "www.facebook.com"}};
inline const SHostSetting GraphHost{"BRINDLEX_FACEBOOK_GRAPH_HOST", "graph.facebook.com"};

class CFacebook;

class CGetPostsResult : public veko::CObject, public virtual IGetPostsResult {
public:
  // `user` null: the signed-in user.
  CGetPostsResult(CFacebook* portal, const veko::String& user);
  void fetchNext() override;
  int32_t getCount() override;
  veko::P<IPost> getPost(int32_t index) override;

private:
  veko::String user;
  veko::P<veko::IArray> posts;
  veko::P<CFacebook> portal;
  veko::String nextAddress;
};

// The social service over its Graph interface, signed in with OAuth 2.0
// (scope: property 103) to its own success page. The token travels in the
// Authorization header only; ids and users are percent-encoded into paths.
class CFacebook : public TUploadingPortal<CPortalBaseOAuth2>, public virtual IFacebook {
public:
  CFacebook() : TUploadingPortal(Traits) {}
  bool login(int32_t ownerWindow) override;
  // A new "facebook" file system over this portal.
  veko::P<veko::IFileSystem> getFileSystem() override;

  // Code 102 when the application's object cannot be read.
  veko::String getApplicationName() override;
  veko::P<IGetPostsResult> getPosts(const veko::String& user) override;
  veko::P<veko::IArray> getAlbumList(const veko::String& user) override;
  veko::P<IAlbum> createAlbum(const veko::String& name, const veko::String& user) override;
  veko::P<IPhoto> uploadPhoto(veko::IInStream* stream, const veko::String& fileName, const veko::String& message,
                              const veko::String& albumId) override;
  veko::P<IPhoto> uploadPhotoFile(veko::IURI& file, const veko::String& message, const veko::String& albumId) override;
  veko::P<veko::IArray> getPhotoList(const veko::String& albumId);
  veko::P<veko::IArray> getVideoList();

  // One feed page: from `nextAddress` when it holds one, which must lie on
  // the Graph host over https; the following page's address goes back there.
  veko::P<veko::IArray> fetchFeed(veko::String& nextAddress, const veko::String& user);
  // Null when the reply is no object.
  veko::P<veko::CVariantMap> fetchObject(const veko::String& id);
  // The object's media ("source") as a download stream; null without one.
  veko::P<veko::IInStream> openSourceStream(const veko::String& id);

  // The signed request's JSON object (null for other JSON); Graph errors
  // become portal errors, and an invalid token is forgotten.
  veko::P<veko::CVariantMap> performJson(curlpp::http::IHTTPRequest* request);
  veko::P<veko::CVariantMap> getJson(const std::string& address);

  bool onProgress(int32_t state, int64_t total, int64_t now, int64_t speed) override;

private:
  std::string graphBase() const { return "https://" + GraphHost.get() + "/"; }
  // "me" for the null user, else the user's id encoded as one segment.
  static std::string userPath(const veko::String& user);
  veko::P<veko::CVariantArray> listData(const std::string& address, const char* operation);

  veko::String uploadName = veko::String::fromLiteral("");
};

class CPortalProvider : public TServiceProvider<CFacebook> {
public:
  CPortalProvider() : TServiceProvider(Traits) {}
};

} // namespace portal::facebook
