/*
 * Obtains an access token by sending the user to an authorisation page and reading the token out
 * of the redirect that comes back. The constructor first tries the token cache, and authorize()
 * opens the sign-in frame when that gives no unexpired token. The redirect address then passes
 * through the state check, checkError() and parseTokenResponse(), which sets the token fields and
 * stores them through saveToken(). Expiry times are milliseconds on the injected clock, with -1
 * meaning none. Failures leave as COAuthException, while closing the frame is reported through the
 * cancelled flag.
 */
#include "oauth2/COAuth2.h"

#include <strings.h>

#include <algorithm>
#include <limits>

#include "oauth/CSignInWait.h"
#include "oauth/HttpForm.h"
#include "oauth2/COAuthException.h"
#include "veko/uri/CURI.h"

namespace oauth2 {

namespace {

using veko::String;

// Being noreturn lets grantName() and responseType() end in a call to this without a return value.
[[noreturn]] void fail(const std::string& message, const std::string& type = OAuth2ExceptionType) {
  throw COAuthException(String::fromUTF8(message), String::fromUTF8(type));
}

// Turns a null string into an empty one, so an address without a query or fragment reads as having
// no pairs.
std::string text(const String& value) { return value.isNull() ? std::string() : value.toStdString(); }

struct SError {
  const char* code;
  const char* message;
};

// Fallback messages for checkError(), used when the service sends an error code without a
// description.
const SError Errors[] = {
    {"invalid_request",
     "The request is missing a required parameter, includes an unsupported parameter value, or is otherwise "
     "malformed."},
    {"invalid_client",
     "Client authentication failed (e.g. unknown client, no client authentication included, or unsupported "
     "authentication method)."},
    {"invalid_grant",
     "The provided authorization grant (e.g. authorization code, resource owner credentials, client credentials) is "
     "invalid, expired, revoked, does not match the redirection URI used in the authorization request, or was issued "
     "to another client."},
    {"unauthorized_client", "The client is not authorized to request an authorization code using this method."},
    {"access_denied", "The resource owner or authorization server denied the request."},
    {"unsupported_response_type",
     "The authorization server does not support obtaining an authorization code using this method."},
    {"unsupported_grant_type", "The authorization grant type is not supported by the authorization server."},
    {"invalid_scope", "The requested scope is invalid, unknown, or malformed."},
    {"server_error",
     "The authorization server encountered an unexpected condition which prevented it from fulfilling the request."},
    {"temporarily_unavailable",
     "The authorization server is currently unable to handle the request due to a temporary overloading or "
     "maintenance of the server."},
};

// The decoded value of a pair of "&"-separated name=value text, read as a
// form: "+" is a space (RFC 6749, Appendix B).
std::string pairValue(const std::string& pairs, const char* name) {
  std::string raw;
  if (!oauth::findPair(pairs, name, raw)) return std::string();
  // This must come before percent-decoding: "a%2Bb+c" becomes "a%2Bb c" and then "a+b c". In the
  // other order the encoded plus would turn into a space too.
  std::replace(raw.begin(), raw.end(), '+', ' ');
  return oauth::percentDecode(raw);
}

// The parameters of an answer at the redirect address: the query when it
// reports an error there, the fragment otherwise (RFC 6749, 4.2.2).
std::string answerPairs(const veko::CURI& uri) {
  std::string query = text(uri.getRawQuery());
  // An "error=" with no value counts as no error, because pairValue() gives an empty string for a
  // missing name and an empty value alike.
  if (!pairValue(query, "error").empty()) return query;
  return text(uri.getRawFragment());
}

// now + seconds, in milliseconds, held within 64 bits.
int64_t expiryAfter(int64_t now, int64_t seconds) {
  int64_t millis = 0;
  int64_t expiry = 0;
  // The addition runs only if the multiplication fitted. With 3600 seconds, expiry is now +
  // 3,600,000; a lifetime near the 64-bit maximum overflows when multiplied by 1000 and gives the
  // largest int64_t instead of wrapping to a past time.
  if (__builtin_mul_overflow(seconds, int64_t(1000), &millis) || __builtin_add_overflow(now, millis, &expiry))
    return seconds < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return expiry;
}

} // namespace

COAuth2::COAuth2(const veko::IURI& service, const veko::IURI& authorize, const veko::IURI& redirect,
                 const String& id, const String& secret, const String& scopeText, const String& cache, int32_t owner,
                 oauth::Clock c)
    : serviceUri(service.clone()), redirectUri(redirect.clone()), authorizeUri(authorize.clone()), clientId(text(id)),
      clientSecret(text(secret)), cacheKey(text(cache)), scope(text(scopeText)), ownerWindow(owner),
      clock(std::move(c)) {
  tokenCache = veko::makeP<oauth::CTokenCache>(OAuth2CacheTag, cacheKey);
  created = tokenCache->getInt64("created", -1);
  expire = tokenCache->getInt64("expire", -1);
  // The test for a negative value keeps the -1 default from passing as a time. An expired token is
  // left unread, so accessToken stays empty; the limit is inclusive, as in isValid().
  if (expire >= 0 && oauth::nowMillis(clock) <= expire) {
    if (std::optional<std::string> token = tokenCache->getSecret("acctok")) accessToken = *token;
  }
}

void COAuth2::setBrowserSize(int32_t width, int32_t height) {
  browserWidth = width;
  browserHeight = height;
}

// The expiry millisecond itself still counts: with expire at 1000, the token is valid at 1000 and
// not at 1001.
bool COAuth2::isValid() const { return !accessToken.empty() && expire >= 0 && oauth::nowMillis(clock) <= expire; }

std::string COAuth2::grantName(int32_t grant) {
  switch (grant) {
  case AuthorizationCode: return "Authorization Code";
  case Implicit: return "Implicit";
  case PasswordCredentials: return "Resource-Owner-Password-Credentials";
  case ClientCredentials: return "Client-Credentials";
  default: fail("Unknown authorization grant (" + std::to_string(grant) + ")");
  }
}

std::string COAuth2::responseType(int32_t grant) {
  if (grant == AuthorizationCode) return "code";
  if (grant == Implicit) return "token";
  fail("Unknown response type (" + std::to_string(grant) + ")");
}

// A valid token returns before the grant is looked at. Otherwise grantName() rejects unknown
// numbers, such as 7, and the next check rejects the known grants that have no browser step.
bool COAuth2::authorize(int32_t grant) {
  if (isValid()) return true;
  std::string name = grantName(grant);
  if (grant != AuthorizationCode && grant != Implicit) fail("Authorization grant not supported (" + name + ")");
  authorizeInBrowser(grant);
  return !cancelled;
}

void COAuth2::authorizeInBrowser(int32_t grant) {
  if (redirectUri->isEmpty() || !redirectUri->hasHost()) fail("OAuth login failed - no redirect address");
  std::string sentState = oauth::randomHex(16);
  std::string url = text(authorizeUri->toString());
  // The configured address may already hold a query: "/auth?x=1" is continued with "&", "/auth"
  // with "?".
  url += (url.find('?') == std::string::npos ? "?" : "&");
  url += "response_type=" + responseType(grant) + "&client_id=" + oauth::percentEncode(clientId) +
         "&redirect_uri=" + oauth::percentEncode(text(redirectUri->toString()));
  if (!scope.empty()) url += "&scope=" + oauth::percentEncode(scope);
  url += "&state=" + sentState;
  // Only an answer that carries this sign-in's state counts, an error as
  // much as a token (RFC 6749, 4.2.2.1 and 10.12): any other reached the
  // redirect address from elsewhere, and the sign-in goes on.
  auto ours = [&sentState](const std::string& address) {
    // Both parts are searched because an error may arrive in the query while a token arrives in
    // the fragment.
    veko::CURI uri(String::fromUTF8(address));
    return pairValue(text(uri.getRawFragment()), "state") == sentState ||
           pairValue(text(uri.getRawQuery()), "state") == sentState;
  };
  oauth::SSignInResult outcome = oauth::runSignIn(ownerWindow, browserWidth, browserHeight, url, *redirectUri, ours);
  if (outcome.noBrowser) fail("OAuth login failed - no sign-in browser");
  if (outcome.cancelled) {
    cancelled = true;
    return;
  }
  // Throws on a service error, so it has to precede parsing; a denial in the query would otherwise
  // surface as a mere parsing failure.
  checkError(outcome.address);
  if (grant != Implicit) fail("Response type not implemented (" + responseType(grant) + ")");
  parseTokenResponse(outcome.address, sentState);
}

// An unlisted code without a description gives an empty message, but the code still ends the
// exception type, in the service's own spelling. Matching against the table ignores case.
void COAuth2::checkError(const std::string& address) {
  if (address.empty()) return;
  std::string pairs = answerPairs(veko::CURI(String::fromUTF8(address)));
  std::string error = pairValue(pairs, "error");
  if (error.empty()) return;
  std::string message = pairValue(pairs, "error_description");
  if (message.empty()) {
    for (const SError& known : Errors) {
      if (::strcasecmp(known.code, error.c_str()) == 0) message = known.message;
    }
  }
  fail(message, std::string(OAuth2ExceptionType) + "." + error);
}

void COAuth2::parseTokenResponse(const std::string& address, const std::string& sentState) {
  veko::CURI uri(String::fromUTF8(address));
  std::string fragment = text(uri.getRawFragment());
  if (fragment.empty()) fail("Error parsing response");
  // A redirect that does not carry this sign-in's state was not asked for.
  if (pairValue(fragment, "state") != sentState) fail("The sign-in answer does not belong to this sign-in");
  std::string token = pairValue(fragment, "access_token");
  // Checked before any member is assigned, so a rejected answer leaves the previous token and
  // expiry as they were.
  if (token.empty()) fail("Missing access token in response");
  accessToken = token;
  tokenType = pairValue(fragment, "token_type");
  std::string expiresIn = pairValue(fragment, "expires_in");
  // An absent or empty expires_in means 3600 seconds.
  int64_t seconds = expiresIn.empty() ? DefaultLifetimeSeconds : String::parseInt64(String::fromUTF8(expiresIn));
  // A lifetime below none is none; one beyond what 64 bits of milliseconds
  // hold lasts as long as they do.
  expire = expiryAfter(oauth::nowMillis(clock), std::max<int64_t>(seconds, 0));
  scope = pairValue(fragment, "scope");
  state = sentState;
  saveToken();
}

// Writes expire as it stands, so the caller must set it and accessToken first; created is taken
// from the clock here.
void COAuth2::saveToken() {
  tokenCache->setSecret("acctok", accessToken);
  created = oauth::nowMillis(clock);
  tokenCache->setInt64("created", created);
  tokenCache->setInt64("expire", expire);
  tokenCache->save();
}

// The -1 values match the defaults the constructor reads with, so a cleared cache loads like one
// that holds no times.
void COAuth2::clearToken() {
  accessToken.clear();
  expire = -1;
  created = -1;
  tokenCache->setSecret("acctok", {});
  tokenCache->setSecret("accsec", {});
  tokenCache->setInt64("created", -1);
  tokenCache->setInt64("expire", -1);
  tokenCache->save();
}

} // namespace oauth2
