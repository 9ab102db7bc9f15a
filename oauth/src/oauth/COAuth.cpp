#include "oauth/COAuth.h"

#include <cstddef>
#include <oauth.h>
#include <strings.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "oauth/COAuthException.h"
#include "oauth/CSignInWait.h"
#include "oauth/HttpForm.h"
#include "oauth/RequestSignature.h"
#include "veko/containers/IEnum.h"
#include "veko/base/Cast.h"
#include "veko/containers/CArray.h"
#include "veko/json/CJsonParser.h"
#include "veko/text/IString.h"
#include "veko/uri/CURI.h"
#include "veko/values/CVariant.h"

namespace oauth {

namespace {

using veko::String;

[[noreturn]] void fail(const std::string& message, const std::string& type = OAuthExceptionType) {
  throw COAuthException(String::fromUTF8(message), String::fromUTF8(type));
}

struct SProblem {
  const char* key;
  const char* message;
};

const SProblem Problems[] = {
    {"version_rejected", "The oauth_version isn't supported by the Service Provider."},
    {"parameter_absent", "A required parameter wasn't received."},
    {"parameter_rejected", "An unexpected parameter was received."},
    {"timestamp_refused", "The oauth_timestamp value is unacceptable to the Service Provider."},
    {"nonce_used", "The oauth_nonce value was used in a previous request, and consequently can't be used now."},
    {"signature_method_rejected", "The oauth_signature_method is unacceptable to the Service Provider."},
    {"signature_invalid", "The oauth_signature is invalid."},
    {"consumer_key_unknown", "The oauth_consumer_key is unknown to the Service Provider."},
    {"consumer_key_rejected", "The oauth_consumer_key is permanently unacceptable to the Service Provider."},
    {"consumer_key_refused", "The oauth_consumer_key is temporarily unacceptable to the Service Provider."},
    {"token_used", "The oauth_token has been consumed."},
    {"token_expired", "The oauth_token has expired."},
    {"token_revoked", "The oauth_token has been revoked."},
    {"token_rejected", "The oauth_token is unacceptable to the Service Provider."},
    {"verifier_invalid", "The oauth_verifier is incorrect."},
    {"additional_authorization_required",
     "User needs to give additional permissions before the Consumer is allowed access to the resource."},
    {"permission_unknown", "The User hasn't decided whether to permit this Consumer to access Protected Resources."},
    {"permission_denied", "The User refused to permit this Consumer to access Protected Resources."},
    {"user_refused", "The User is temporarily unacceptable to the Service Provider."},
};

std::string text(const String& value) { return value.isNull() ? std::string() : value.toStdString(); }

struct SFree {
  void operator()(char* p) const { std::free(p); }
};
using CText = std::unique_ptr<char, SFree>;

// The query parameters of an address, decoded, in query order.
std::vector<std::pair<std::string, std::string>> queryOf(const veko::IURI& uri) {
  std::vector<std::pair<std::string, std::string>> pairs;
  veko::P<veko::IEnum> names = uri.getQueryParameterNames();
  while (names && names->hasMore()) {
    String name = veko::nextAsString(names);
    pairs.emplace_back(text(name), text(uri.getQueryParameter(name)));
  }
  return pairs;
}

// The address with its query replaced.
std::string withQuery(const veko::IURI& uri, const std::string& query) {
  std::string out = text(uri.getScheme()) + "://" + text(uri.getRawAuthority()) + text(uri.getRawPath());
  if (!query.empty()) out += "?" + query;
  return out;
}

} // namespace

COAuth::COAuth(const veko::IURI& service, const veko::IURI& requestUri, const veko::IURI& authorize,
               const veko::IURI& accessUri, const veko::IURI& callback, const String& key, const String& secret,
               const String& cache, int32_t owner, Clock c)
    : requestTokenUri(requestUri.clone()), authorizeUri(authorize.clone()), accessTokenUri(accessUri.clone()),
      serviceUri(service.clone()), callbackUri(callback.clone()), consumerKey(text(key)), consumerSecret(text(secret)),
      cacheKey(text(cache)), ownerWindow(owner), clock(std::move(c)) {
  tokenCache = veko::makeP<CTokenCache>(OAuthCacheTag, cacheKey);
  created = tokenCache->getInt64("created", -1);
  if (created >= 0 && nowMillis(clock) <= created + TokenLifetimeMs) {
    std::optional<std::string> loadedToken = tokenCache->getSecret("acctok");
    std::optional<std::string> loadedSecret = tokenCache->getSecret("accsec");
    if (loadedToken && loadedSecret) {
      token = *loadedToken;
      tokenSecret = *loadedSecret;
    }
  }
}

void COAuth::setBrowserSize(int32_t width, int32_t height) {
  browserWidth = width;
  browserHeight = height;
}

bool COAuth::login() {
  if (hasToken()) return true;
  if (callbackUri->isEmpty() || !callbackUri->hasHost()) fail("OAuth login failed - no callback address");
  requestToken();
  std::string reached = authorizeInBrowser();
  if (cancelled) return false;
  std::vector<std::pair<std::string, std::string>> parameters;
  for (auto& [name, value] : queryOf(veko::CURI(String::fromUTF8(reached)))) {
    if (name.rfind("oauth_", 0) == 0 && name != "oauth_token") parameters.emplace_back(name, value);
  }
  requestAccessToken(parameters);
  return true;
}

std::string COAuth::withCallback(const std::string& url) const {
  if (callbackUri->isEmpty()) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "oauth_callback=" +
         percentEncode(text(callbackUri->toString()));
}

void COAuth::requestToken() {
  std::string url = withCallback(text(requestTokenUri->toString()));
  char* postArguments = nullptr;
  CText address(oauth_sign_url2(url.c_str(), &postArguments, OA_HMAC, nullptr, consumerKey.c_str(),
                                consumerSecret.c_str(), nullptr, nullptr));
  CText body(postArguments);
  if (!address) fail("Error getting request token");
  SHttpReply reply = postForm(address.get(), body ? body.get() : "");
  checkReply(reply.body);
  if (reply.status < 200 || reply.status > 299 || reply.body.empty()) fail("Error getting request token");
  parseTokenReply(reply.body, requestTokenValue, requestTokenSecret);
}

std::string COAuth::authorizeInBrowser() {
  std::string url = withCallback(text(authorizeUri->toString()));
  CText signedUrl(oauth_sign_url2(url.c_str(), nullptr, OA_HMAC, nullptr, consumerKey.c_str(), consumerSecret.c_str(),
                                  requestTokenValue.c_str(), requestTokenSecret.c_str()));
  if (!signedUrl) fail("OAuth login failed - cannot sign the authorisation address");
  SSignInResult outcome = runSignIn(ownerWindow, browserWidth, browserHeight, signedUrl.get(), *callbackUri);
  if (outcome.noBrowser) fail("OAuth login failed - no sign-in browser");
  if (outcome.cancelled) {
    cancelled = true;
    return {};
  }
  checkReply(outcome.address);
  if (outcome.address.empty()) fail("OAuth login failed - no auth token");
  veko::CURI reached(String::fromUTF8(outcome.address));
  std::string returned = text(reached.getQueryParameter(String::fromLiteral("oauth_token")));
  if (returned.empty()) fail("OAuth login failed - no request token");
  // A callback for another sign-in must not complete this one.
  if (returned != requestTokenValue) fail("OAuth login failed - the request token does not match");
  return outcome.address;
}

void COAuth::requestAccessToken(const std::vector<std::pair<std::string, std::string>>& parameters) {
  std::vector<std::pair<std::string, std::string>> list = queryOf(*accessTokenUri);
  for (const auto& [name, value] : parameters) {
    if (value.empty()) continue;
    bool replaced = false;
    for (auto& entry : list) {
      if (entry.first == name) {
        entry.second = value;
        replaced = true;
      }
    }
    if (!replaced) list.emplace_back(name, value);
  }
  std::string query;
  for (const auto& [name, value] : list) {
    if (value.empty()) continue;
    if (!query.empty()) query += "&";
    query += percentEncode(name) + "=" + percentEncode(value);
  }
  std::string url = withQuery(*accessTokenUri, query);
  char* postArguments = nullptr;
  CText address(oauth_sign_url2(url.c_str(), &postArguments, OA_HMAC, nullptr, consumerKey.c_str(),
                                consumerSecret.c_str(), requestTokenValue.c_str(), requestTokenSecret.c_str()));
  CText body(postArguments);
  if (!address) fail("Error getting access token");
  SHttpReply reply = postForm(address.get(), body ? body.get() : "");
  checkReply(reply.body);
  if (reply.status < 200 || reply.status > 299 || reply.body.empty()) fail("Error getting access token");
  parseTokenReply(reply.body, token, tokenSecret);
  saveToken();
}

void COAuth::parseTokenReply(const std::string& reply, std::string& outToken, std::string& outSecret) {
  veko::CURI parsed(String::fromUTF8(text(serviceUri->toString()) + "?" + reply));
  outToken = text(parsed.getQueryParameter(String::fromLiteral("oauth_token")));
  outSecret = text(parsed.getQueryParameter(String::fromLiteral("oauth_token_secret")));
  if (outToken.empty()) fail("Error parsing reply. No Token");
  if (outSecret.empty()) fail("Error parsing reply. No Secret");
}

void COAuth::saveToken() {
  tokenCache->setSecret("acctok", token);
  tokenCache->setSecret("accsec", tokenSecret);
  created = nowMillis(clock);
  tokenCache->setInt64("created", created);
  tokenCache->save();
}

void COAuth::clearToken() {
  token.clear();
  tokenSecret.clear();
  created = -1;
  tokenCache->setSecret("acctok", {});
  tokenCache->setSecret("accsec", {});
  tokenCache->setInt64("created", -1);
  tokenCache->save();
}

void COAuth::checkReply(const std::string& reply) {
  if (reply.empty()) return;
  std::string problem;
  if (findPair(reply, "oauth_problem", problem) && !problem.empty()) {
    const char* message = "Unknown problem";
    for (const SProblem& known : Problems) {
      if (::strcasecmp(known.key, problem.c_str()) == 0) message = known.message;
    }
    fail(message, std::string(OAuthExceptionType) + "." + problem);
  }
  if (reply[0] != '{') return;
  veko::P<veko::IVariant> parsed;
  try {
    parsed = veko::CJsonParser::createParser()->parse(String::fromUTF8(reply));
  } catch (const veko::CException&) {
    return;  // a brace that begins no JSON is no report
  }
  auto* object = veko::castTo<veko::CVariantMap>(parsed.get());
  if (!object) return;
  String error = object->getString(String::fromLiteral("error"), String());
  if (!error.isNull() && !error.isEmpty()) throw COAuthException(error, String::fromLiteral(OAuthExceptionType));
}

veko::String COAuth::signRequest(const String& url, veko::IArray* parameters, const String& httpMethod) {
  // A query the address holds is signed with the items; each item a name,
  // "=" and a value, split at its first "=" as liboauth splits it.
  veko::CURI address(url);
  Parameters pairs = formPairs(text(address.getRawQuery()));
  for (int32_t i = 0; parameters && i < parameters->getCount(); ++i) {
    auto* item = veko::castTo<veko::IString>(parameters->getAt(i));
    std::string entry = item ? text(String(item)) : std::string();
    size_t equals = entry.find('=');
    pairs.emplace_back(entry.substr(0, equals), equals == std::string::npos ? std::string() : entry.substr(equals + 1));
  }
  return String::fromUTF8(sign(baseStringUri(address), std::move(pairs), text(httpMethod)));
}

veko::String COAuth::signUri(const veko::IURI& uri, const String& httpMethod) {
  // Every pair of the query with a value, repeated names too, read as a
  // form ("+" a space); scheme and host in lower case, as the service
  // rebuilds them (RFC 5849, 3.4.1).
  Parameters pairs;
  for (auto& pair : formPairs(text(uri.getRawQuery()))) {
    if (!pair.second.empty()) pairs.push_back(std::move(pair));
  }
  return String::fromUTF8(sign(baseStringUri(uri), std::move(pairs), text(httpMethod)));
}

std::string COAuth::sign(const std::string& baseUri, Parameters parameters, const std::string& httpMethod) const {
  SSigning signing;
  signing.method = httpMethod.empty() ? "GET" : httpMethod;
  signing.consumerKey = consumerKey;
  signing.consumerSecret = consumerSecret;
  signing.token = token;
  signing.tokenSecret = tokenSecret;
  CText nonce(oauth_gen_nonce());
  signing.nonce = nonce ? nonce.get() : "";
  signing.timestamp = static_cast<int64_t>(std::time(nullptr));
  return signedAddress(baseUri, std::move(parameters), signing);
}

} // namespace oauth
