#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oauth/CTokenCache.h"
#include "oauth/RequestSignature.h"
#include "veko/base/CObject.h"
#include "veko/containers/IArray.h"
#include "veko/uri/IURI.h"

namespace oauth {

// An OAuth 1.0 client (HMAC-SHA1 through liboauth): signs the user in with
// a request token, the service's authorisation page in a sign-in frame and
// an access token, keeps the access token a day in the encrypted token
// cache, and signs the requests that follow.
class COAuth : public veko::CObject {
public:
  static constexpr int64_t TokenLifetimeMs = 86400000;

  COAuth(const veko::IURI& serviceUri, const veko::IURI& requestTokenUri, const veko::IURI& authorizeUri,
         const veko::IURI& accessTokenUri, const veko::IURI& callbackUri, const veko::String& consumerKey,
         const veko::String& consumerSecret, const veko::String& cacheKey, int32_t ownerWindow, Clock clock = {});

  void setBrowserSize(int32_t width, int32_t height);
  // True when an access token was loaded or obtained, false when the user
  // closed the sign-in frame; COAuthException on a failed step.
  bool login();
  // The signed address: url + "?" + the parameters (IString items "name=value",
  // unencoded, split at the first "="), the OAuth parameters and the
  // signature, encoded as RFC 5849 says.
  veko::String signRequest(const veko::String& url, veko::IArray* parameters, const veko::String& httpMethod);
  // Signs the base string URI of the address (scheme and host in lower case,
  // a default port left out) with the query's non-empty parameters.
  veko::String signUri(const veko::IURI& uri, const veko::String& httpMethod);
  // Forgets the access token in memory and in the cache.
  void clearToken();

  bool hasToken() const { return !token.empty() && !tokenSecret.empty(); }
  bool isCancelled() const { return cancelled; }

  // Raises the problem a service reply reports (oauth_problem, or a JSON
  // object's "error"); nothing for any other text.
  static void checkReply(const std::string& text);

private:
  void requestToken();
  // The address that ended the sign-in; empty when cancelled.
  std::string authorizeInBrowser();
  void requestAccessToken(const std::vector<std::pair<std::string, std::string>>& parameters);
  void parseTokenReply(const std::string& reply, std::string& outToken, std::string& outSecret);
  void saveToken();
  std::string withCallback(const std::string& url) const;
  std::string sign(const std::string& baseUri, Parameters parameters, const std::string& httpMethod) const;

  veko::P<veko::IURI> requestTokenUri, authorizeUri, accessTokenUri, serviceUri, callbackUri;
  std::string consumerKey, consumerSecret;
  std::string requestTokenValue, requestTokenSecret;
  std::string token, tokenSecret;
  std::string cacheKey;
  int64_t created = -1;
  int32_t browserWidth = 640, browserHeight = 480;
  veko::P<CTokenCache> tokenCache;
  bool cancelled = false;
  int32_t ownerWindow = 0;
  Clock clock;
};

// The registry tag of the OAuth 1.0 client's cache.
inline constexpr const char* OAuthCacheTag = "{034E2203-9D6F-4CB8-8C83-C394DA84F5D8}";

} // namespace oauth
