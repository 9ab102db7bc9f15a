#pragma once

#include <cstdint>
#include <string>

#include "oauth/CTokenCache.h"
#include "veko/base/CObject.h"
#include "veko/uri/IURI.h"

namespace oauth2 {

// An OAuth 2.0 client of the implicit grant: the service's authorisation
// page in a sign-in frame, the access token from the redirect's fragment,
// kept until it expires in the encrypted token cache. Each sign-in sends a
// fresh random state and accepts only a redirect that carries it back.
class COAuth2 : public veko::CObject {
public:
  enum Grant : int32_t { AuthorizationCode = 0, Implicit = 1, PasswordCredentials = 2, ClientCredentials = 3 };
  static constexpr int64_t DefaultLifetimeSeconds = 3600;

  COAuth2(const veko::IURI& serviceUri, const veko::IURI& authorizeUri, const veko::IURI& redirectUri,
          const veko::String& clientId, const veko::String& clientSecret, const veko::String& scope,
          const veko::String& cacheKey, int32_t ownerWindow, oauth::Clock clock = {});

  void setBrowserSize(int32_t width, int32_t height);
  // True when a token is valid or was obtained, false when the user closed
  // the sign-in frame; COAuthException otherwise.
  bool authorize(int32_t grant);
  veko::String getAccessToken() const { return veko::String::fromUTF8(accessToken); }
  // Forgets the token in memory and in the cache.
  void clearToken();

  int64_t getExpire() const { return expire; }
  bool isCancelled() const { return cancelled; }
  std::string getScope() const { return scope; }
  std::string getTokenType() const { return tokenType; }

  // The service's error in the redirect address (its query or fragment).
  static void checkError(const std::string& address);
  static std::string grantName(int32_t grant);
  static std::string responseType(int32_t grant);

private:
  void authorizeInBrowser(int32_t grant);
  void parseTokenResponse(const std::string& address, const std::string& sentState);
  void saveToken();
  bool isValid() const;

  veko::P<veko::IURI> serviceUri, redirectUri, authorizeUri;
  std::string clientId, clientSecret, cacheKey, scope;
  std::string accessToken, tokenType, state;
  int64_t expire = -1;
  int32_t browserWidth = 640, browserHeight = 480;
  int64_t created = -1;
  veko::P<oauth::CTokenCache> tokenCache;
  bool cancelled = false;
  int32_t ownerWindow = 0;
  oauth::Clock clock;
};

inline constexpr const char* OAuth2CacheTag = "{C00D92AB-3790-4A50-9FDB-1431322AA54A}";

} // namespace oauth2
