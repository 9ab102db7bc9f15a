#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <map>

#include "oauth/COAuth.h"
#include "oauth/COAuthException.h"
#include "oauth/CSignInWait.h"
#include "oauth/HttpForm.h"
#include "support/OAuthFixture.h"
#include "veko/containers/CArray.h"
#include "veko/values/Base64.h"

namespace oauth::test {
namespace {

using portal::test::CFakeService;
using portal::test::CFakeSignIn;
using veko::P;

std::map<std::string, std::string> pairsOf(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = std::min(text.find('&', start), text.size());
    std::string pair = text.substr(start, end - start);
    size_t eq = pair.find('=');
    out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    start = end + 1;
  }
  return out;
}

// The HMAC-SHA1 signature a service computes for a signed address.
std::string expectedSignature(const std::string& method, const std::string& signedUrl, const std::string& key) {
  size_t q = signedUrl.find('?');
  std::string base = signedUrl.substr(0, q);
  std::map<std::string, std::string> params = pairsOf(signedUrl.substr(q + 1));
  params.erase("oauth_signature");
  std::string joined;
  for (const auto& [name, value] : params) joined += (joined.empty() ? "" : "&") + name + "=" + value;
  std::string text = method + "&" + percentEncode(base) + "&" + percentEncode(joined);
  unsigned char digest[20];
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
       text.size(), digest, &length);
  return percentEncode(veko::encodeBase64(digest, static_cast<int32_t>(length)).toStdString());
}

class OAuth : public COAuthFixture {
protected:
  P<COAuth> client(const std::string& key = "flickr-test", Clock clock = {}, const std::string& callback = "") {
    std::string cb = callback.empty() ? service.url("/callback") : callback;
    return veko::makeP<COAuth>(*uri("/"), *uri("/request_token"), *uri("/authorize?perms=read"),
                               *uri("/access_token"), *veko::CURI::create(s(cb)), s("ck"), s("cs"), s(key), 7,
                               std::move(clock));
  }

  void scriptService() {
    service.script("/request_token", CFakeService::reply(200, "oauth_token=RT&oauth_token_secret=RS"));
    service.script("/authorize", CFakeService::reply(302, "", {{"Location", service.url("/callback") +
                                                                               "?oauth_token={oauth_token}"
                                                                               "&oauth_verifier=V%20w"}}));
    service.script("/callback", CFakeService::reply(200, "signed in"));
    service.script("/access_token", CFakeService::reply(200, "oauth_token=AT&oauth_token_secret=AS"));
  }
};

TEST(OAuthReply, ProblemsAndErrors) {
  const struct {
    const char* reply;
    const char* message;
    const char* type;
  } cases[] = {
      {"oauth_problem=TOKEN_EXPIRED", "The oauth_token has expired.", "oauth.exception.TOKEN_EXPIRED"},
      {"x=1&oauth_problem=foo", "Unknown problem", "oauth.exception.foo"},
      {"oauth_problem=signature_invalid&oauth_problem_advice=x", "The oauth_signature is invalid.",
       "oauth.exception.signature_invalid"},
      {"{\"error\":\"bad\"}", "bad", "oauth.exception"},
  };
  for (const auto& c : cases) {
    try {
      COAuth::checkReply(c.reply);
      ADD_FAILURE() << c.reply;
    } catch (const COAuthException& e) {
      EXPECT_EQ(e.getMessage().toStdString(), c.message) << c.reply;
      EXPECT_EQ(e.getType().toStdString(), c.type) << c.reply;
    }
  }
  for (const char* fine : {"", "{not json", "{\"error\":\"\"}", "oauth_token=a&oauth_token_secret=b",
                           "https://h/?oauth_problem=token_used", "oauth_problem="}) {
    EXPECT_NO_THROW(COAuth::checkReply(fine)) << fine;
  }
}

TEST_F(OAuth, ThreeLeggedSignInStoresTheTokenSealed) {
  scriptService();
  P<COAuth> oauth = client();
  oauth->setBrowserSize(300, 200);
  ASSERT_TRUE(oauth->login());
  EXPECT_TRUE(oauth->hasToken());
  EXPECT_EQ(signIn->owners, std::vector<int32_t>{7});
  EXPECT_EQ(signIn->frame->width, 300);
  EXPECT_EQ(signIn->frame->height, 200);

  auto tokenRequests = service.requestsTo("/request_token");
  ASSERT_EQ(tokenRequests.size(), 1u);
  EXPECT_EQ(tokenRequests[0].method, "POST");
  auto first = pairsOf(tokenRequests[0].body);
  EXPECT_EQ(first["oauth_callback"], percentEncode(service.url("/callback")));
  EXPECT_EQ(first["oauth_consumer_key"], "ck");
  EXPECT_EQ(first.count("oauth_token"), 0u);

  // The authorisation page saw the request token and the caller's own query.
  ASSERT_EQ(signIn->frame->navigations.size(), 1u);
  auto page = pairsOf(signIn->frame->navigations[0].substr(signIn->frame->navigations[0].find('?') + 1));
  EXPECT_EQ(page["oauth_token"], "RT");
  EXPECT_EQ(page["perms"], "read");

  auto accessRequests = service.requestsTo("/access_token");
  ASSERT_EQ(accessRequests.size(), 1u);
  auto access = pairsOf(accessRequests[0].body);
  EXPECT_EQ(access["oauth_verifier"], "V%20w");
  EXPECT_EQ(access["oauth_token"], "RT");

  P<veko::IValueStore> store = cacheStore(OAuthCacheTag, "flickr-test");
  std::string sealedToken = store->getString(s("acctok"), s("")).toStdString();
  std::string sealedSecret = store->getString(s("accsec"), s("")).toStdString();
  EXPECT_FALSE(sealedToken.empty());
  EXPECT_EQ(sealedToken.find("AT"), std::string::npos);
  EXPECT_NE(sealedToken, veko::encodeBase64("AT", 2).toStdString());
  EXPECT_FALSE(sealedSecret.empty());
  EXPECT_GT(store->getInt64(s("created"), -1), 0);

  // A second client of the same key signs in from the cache, sending nothing.
  service.clear();
  P<COAuth> again = client();
  EXPECT_TRUE(again->hasToken());
  EXPECT_TRUE(again->login());
  EXPECT_TRUE(service.requests().empty());
  std::string signedUrl = again->signRequest(s("https://h/p"), nullptr, s("get")).toStdString();
  EXPECT_EQ(pairsOf(signedUrl.substr(signedUrl.find('?') + 1))["oauth_token"], "AT");
  EXPECT_EQ(pairsOf(signedUrl.substr(signedUrl.find('?') + 1))["oauth_signature"],
            expectedSignature("GET", signedUrl, "cs&AS"));
}

TEST_F(OAuth, CachedTokenLivesOneDay) {
  scriptService();
  int64_t savedAt = 1'000'000'000;
  ASSERT_TRUE(client("aged", [&] { return savedAt; })->login());
  EXPECT_TRUE(client("aged", [&] { return savedAt + COAuth::TokenLifetimeMs; })->hasToken());
  EXPECT_FALSE(client("aged", [&] { return savedAt + COAuth::TokenLifetimeMs + 1; })->hasToken());
}

TEST_F(OAuth, ClosedFrameGivesFalseAndLeavesTheCache) {
  scriptService();
  signIn->mode = CFakeSignIn::Close;
  P<COAuth> oauth = client("closed");
  EXPECT_FALSE(oauth->login());
  EXPECT_TRUE(oauth->isCancelled());
  EXPECT_TRUE(service.requestsTo("/access_token").empty());
  P<veko::IValueStore> store = cacheStore(OAuthCacheTag, "closed");
  EXPECT_FALSE(store->hasValue(s("acctok")));
  EXPECT_EQ(store->getInt64(s("created"), -1), -1);
}

TEST_F(OAuth, OnlyTheExactCallbackEndsTheSignIn) {
  scriptService();
  std::string callback = service.url("/callback");
  signIn->visitFirst = {callback + "x?oauth_token=RT", "https://127.0.0.1:1/callback?oauth_token=RT",
                        "http://127.0.0.1:" + std::to_string(service.port) + "/callback?oauth_token=RT",
                        "https://localhost.evil/callback?oauth_token=RT", service.url("/") + "?oauth_token=RT",
                        "https://evil.test\\@127.0.0.1:" + std::to_string(service.port) + "/callback?oauth_token=RT"};
  P<COAuth> oauth = client("exact");
  ASSERT_TRUE(oauth->login());
  EXPECT_EQ(pairsOf(service.requestsTo("/access_token").at(0).body)["oauth_verifier"], "V%20w");
}

// The redirect target as a browser reads an address (the URL standard):
// a backslash in the authority is a slash there, so the host ends at it.
TEST(SignInTarget, AddressesAreReadAsABrowserReadsThem) {
  veko::CURI target(veko::String::fromUTF8("https://127.0.0.1:8443/callback"));
  const struct {
    const char* address;
    bool matches;
  } cases[] = {
      {"https://127.0.0.1:8443/callback", true},
      {"HTTPS://127.0.0.1:8443/callback?code=1#x", true},
      {"https://user@127.0.0.1:8443/callback", true},
      {"https://evil.test\\@127.0.0.1:8443/callback", false},
      {"https://127.0.0.1:8443\\@evil.test/callback", false},
      {"https://127.0.0.1\\.evil.test:8443/callback", false},
      {"https://127.0.0.1:8443/callback\\x", false},
      {"https://127.0.0.1:8443/other?r=\\@", false},
      {"https://127.0.0.1:8443/callback?next=a\\b", true},
      {"https://127.0.0.1:8444/callback", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isRedirectTarget(c.address, target), c.matches) << c.address;
}

TEST_F(OAuth, CallbackOfAnotherSignInIsRefused) {
  scriptService();
  service.script("/authorize",
                 CFakeService::reply(302, "", {{"Location", service.url("/callback") + "?oauth_token=OTHER"}}));
  P<COAuth> oauth = client("other");
  EXPECT_THROW(oauth->login(), COAuthException);
  EXPECT_TRUE(service.requestsTo("/access_token").empty());
}

TEST_F(OAuth, NoCallbackNoSignIn) {
  P<COAuth> oauth = veko::makeP<COAuth>(*uri("/"), *uri("/request_token"), *uri("/authorize"), *uri("/access_token"),
                                        veko::CURI(), s("ck"), s("cs"), s("nocb"), 0);
  EXPECT_THROW(oauth->login(), COAuthException);
  EXPECT_TRUE(service.requests().empty());
  EXPECT_EQ(signIn->steps, 0);
}

TEST_F(OAuth, ReportedProblemStopsTheSignIn) {
  service.script("/request_token", CFakeService::reply(401, "oauth_problem=consumer_key_unknown"));
  try {
    client("problem")->login();
    ADD_FAILURE();
  } catch (const COAuthException& e) {
    EXPECT_EQ(e.getType().toStdString(), "oauth.exception.consumer_key_unknown");
  }
  EXPECT_EQ(signIn->steps, 0);
}

TEST_F(OAuth, ReplyWithoutSecretIsRefused) {
  scriptService();
  service.script("/access_token", CFakeService::reply(200, "oauth_token=AT"));
  try {
    client("nosecret")->login();
    ADD_FAILURE();
  } catch (const COAuthException& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "Error parsing reply. No Secret");
  }
  EXPECT_FALSE(cacheStore(OAuthCacheTag, "nosecret")->hasValue(s("acctok")));
}

TEST_F(OAuth, ClearTokenForgetsItEverywhere) {
  scriptService();
  P<COAuth> oauth = client("clear");
  ASSERT_TRUE(oauth->login());
  oauth->clearToken();
  EXPECT_FALSE(oauth->hasToken());
  EXPECT_FALSE(client("clear")->hasToken());
  EXPECT_EQ(cacheStore(OAuthCacheTag, "clear")->getString(s("acctok"), s("x")).toStdString(), "");
}

TEST_F(OAuth, SignUriSignsSchemeHostPortAndPathWithTheNonEmptyParameters) {
  P<COAuth> oauth = client("sign");
  EXPECT_EQ(oauth->signUri(*veko::CURI::create(s("https://h:443/p")), s("GET")).toStdString().rfind("https://h/p?", 0),
            0u);
  EXPECT_EQ(oauth->signUri(*veko::CURI::create(s("HTTP://h:80/p")), s("GET")).toStdString().rfind("http://h/p?", 0),
            0u);
  std::string signedUrl = oauth->signUri(*veko::CURI::create(s("https://h:8443/p?a=1&b=#f")), s("get")).toStdString();
  ASSERT_EQ(signedUrl.rfind("https://h:8443/p?", 0), 0u) << signedUrl;
  auto params = pairsOf(signedUrl.substr(signedUrl.find('?') + 1));
  EXPECT_EQ(params["a"], "1");
  EXPECT_EQ(params.count("b"), 0u);
  EXPECT_EQ(params["oauth_signature_method"], "HMAC-SHA1");
  EXPECT_EQ(params["oauth_signature"], expectedSignature("GET", signedUrl, "cs&"));
}

TEST_F(OAuth, SignRequestEncodesNamesAndValues) {
  P<COAuth> oauth = client("encode");
  P<veko::IArray> items = veko::CArray::create(2);
  items->add(s("q=a b&c=d").get());
  items->add(s("t=\xC3\xA9").get());
  std::string signedUrl = oauth->signRequest(s("https://h/search"), items.get(), s("POST")).toStdString();
  auto params = pairsOf(signedUrl.substr(signedUrl.find('?') + 1));
  EXPECT_EQ(params["q"], "a%20b%26c%3Dd");
  EXPECT_EQ(params["t"], "%C3%A9");
  EXPECT_EQ(params["oauth_signature"], expectedSignature("POST", signedUrl, "cs&"));
}

} // namespace
} // namespace oauth::test
