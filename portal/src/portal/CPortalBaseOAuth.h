#pragma once

#include <string>
#include <utility>

#include "portal/CPortalBase.h"
#include "portal/CPortalException.h"
#include "portal/IPortalOAuth.h"
#include "veko/uri/CURI.h"

namespace portal {

// Runs a sign-in step: OAuth failures leave as code 103, other failures of
// the base library as code 1, each without a portal and with the type
// "<portal type>-><caught type in lower case>"; portal failures pass.
template <class Step>
auto guardSignIn(const char* portalType, Step&& step) -> decltype(step()) {
  auto wrap = [portalType](int32_t code, const veko::CException& e) {
    return CPortalException(code, e.getMessage(),
                            veko::String::fromUTF8(std::string(portalType) + "->") + e.getType().toLowerCase());
  };
  try {
    return step();
  } catch (const CPortalException&) {
    throw;
  } catch (const oauth::COAuthException& e) {
    throw wrap(103, e);
  } catch (const oauth2::COAuthException& e) {
    throw wrap(103, e);
  } catch (const veko::CException& e) {
    throw wrap(CPortalException::OperationFailed, e);
  }
}

// What the OAuth portals share: the credentials read at login, the client
// made at each login, and a logout that forgets the token.
template <class Client, class Interface>
class TPortalBaseOAuth : public CPortalBase, public virtual Interface {
public:
  veko::P<Client> getOAuthClient() override { return client; }
  void logout() override {
    if (client) client->clearToken();
  }

protected:
  explicit TPortalBaseOAuth(const char* type) : exceptionType(type) {}

  // Properties 100 and 101 into the credentials; code 101 when either is unset.
  void readCredentials() {
    clientId = getProperty(ClientIdProperty, veko::String());
    clientSecret = getProperty(ClientSecretProperty, veko::String());
    if (clientId.isNull() || clientSecret.isNull()) fail(101, "Invalid client id or secret");
  }
  // Property 102; code 100 when unset.
  veko::String readCallback() {
    veko::String callback = getProperty(CallbackProperty, veko::String());
    if (callback.isNull()) fail(100, "Callback URL is missing");
    return callback;
  }
  [[noreturn]] void fail(int32_t code, const std::string& message) {
    throw CPortalException(code, this, veko::String::fromUTF8(message), veko::String::fromUTF8(exceptionType));
  }
  // The service needs a signed-in client for every request.
  Client& signedIn() {
    if (!client || !hasToken(*client)) fail(CPortalException::OperationFailed, "not signed in");
    return *client;
  }

  // A new OAuth 1.0 client signs the user in (members instantiated only by
  // the portals of that kind). Only the sign-in itself is guarded: a client
  // that cannot be made (its token cache does not open) fails as it stands.
  bool signInOAuth1(int32_t ownerWindow, const std::string& service, const std::string& requestToken,
                    const std::string& authorize, const std::string& accessToken, const veko::String& callback,
                    int32_t width, int32_t height) {
    auto uri = [](const std::string& text) { return veko::CURI::create(veko::String::fromUTF8(text)); };
    client = veko::makeP<oauth::COAuth>(*uri(service), *uri(requestToken), *uri(authorize), *uri(accessToken),
                                        *veko::CURI::create(callback), clientId, clientSecret,
                                        this->getId()->toString(), ownerWindow);
    client->setBrowserSize(width, height);
    return guardSignIn(exceptionType, [&] { return client->login(); });
  }
  // A new OAuth 2.0 client signs the user in with the implicit grant; guarded
  // as the OAuth 1.0 sign-in.
  bool signInOAuth2(int32_t ownerWindow, const std::string& service, const std::string& authorize,
                    const veko::String& redirect, const veko::String& scope, int32_t width, int32_t height) {
    auto uri = [](const std::string& text) { return veko::CURI::create(veko::String::fromUTF8(text)); };
    client = veko::makeP<oauth2::COAuth2>(*uri(service), *uri(authorize), *veko::CURI::create(redirect), clientId,
                                          clientSecret, scope, this->getId()->toString(), ownerWindow);
    client->setBrowserSize(width, height);
    return guardSignIn(exceptionType, [&] { return client->authorize(oauth2::COAuth2::Implicit); });
  }
  // "Authorization: Bearer <token>" for a request of a signed-in portal.
  veko::String bearer() { return veko::String::fromLiteral("Bearer ") + signedIn().getAccessToken(); }

  static constexpr int32_t ClientIdProperty = 100, ClientSecretProperty = 101, CallbackProperty = 102;

  veko::String clientId, clientSecret;
  veko::P<Client> client;
  const char* exceptionType;

private:
  static bool hasToken(oauth::COAuth& c) { return c.hasToken(); }
  static bool hasToken(oauth2::COAuth2& c) { return !c.getAccessToken().isEmpty(); }
};

using CPortalBaseOAuth = TPortalBaseOAuth<oauth::COAuth, IPortalOAuth>;
using CPortalBaseOAuth2 = TPortalBaseOAuth<oauth2::COAuth2, IPortalOAuth2>;

} // namespace portal
