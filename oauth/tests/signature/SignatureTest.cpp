// OAuth 1.0 request signatures against RFC 5849's worked examples, against
// liboauth on the same inputs, and against a service on 127.0.0.1 that
// checks them as a real one does.
#include <gtest/gtest.h>

#include <cstddef>
#include <oauth.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "curlpp/http/CHTTPBaseRequest.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPClient.h"
#include "oauth/COAuth.h"
#include "oauth/RequestSignature.h"
#include "support/OAuthFixture.h"
#include "veko/containers/CArray.h"

namespace oauth::test {
namespace {

using portal::test::CFakeService;
using veko::P;

// The temporary-credential, token and resource requests of the example in
// RFC 5849, section 1.2, with the signatures the RFC gives for them.
TEST(Rfc5849, TheWorkedExampleOfSectionOneTwoSignsAsTheRfcSays) {
  const struct {
    const char* method;
    const char* address;
    Parameters protocol;
    const char* tokenSecret;
    const char* signature;
  } requests[] = {
      {"POST", "https://photos.example.net/initiate",
       {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131200"},
        {"oauth_nonce", "wIjqoS"},
        {"oauth_callback", "http://printer.example.com/ready"}},
       "", "74KNZJeDHnMBp0EMJ9ZHt/XKycU="},
      {"POST", "https://photos.example.net/token",
       {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
        {"oauth_token", "hh5s93j4hdidpola"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131201"},
        {"oauth_nonce", "walatlh"},
        {"oauth_verifier", "hfdp7dh39dks9884"}},
       "hdhd0244k9j7ao03", "gKgrFCywp7rO0OXSjdot/IHF7IU="},
      {"GET", "http://photos.example.net/photos?file=vacation.jpg&size=original",
       {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
        {"oauth_token", "nnch734d00sl2jdk"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131202"},
        {"oauth_nonce", "chapoH"}},
       "pfkkdhi9sl3r4s00", "MdpQcU8iPSUjWoN/UDMsK2sui9I="},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(r.address);
    veko::CURI uri(veko::String::fromUTF8(r.address));
    Parameters all = formPairs(uri.getRawQuery().isNull() ? "" : uri.getRawQuery().toStdString());
    all.insert(all.end(), r.protocol.begin(), r.protocol.end());
    std::string base = signatureBaseString(r.method, baseStringUri(uri), all);
    EXPECT_EQ(hmacSha1Signature(base, "kd94hf93k423kf44", r.tokenSecret), r.signature) << base;
  }
}

// Section 3.4.1.1's request: a query with an encoded "=", a repeated name,
// an empty value and "%20", a form body with "+" for a space; and the base
// string URIs of section 3.4.1.2.
TEST(Rfc5849, TheSignatureBaseStringOfSectionThreeFourOne) {
  veko::CURI uri(veko::String::fromUTF8("http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b"));
  Parameters all = formPairs(uri.getRawQuery().toStdString());
  Parameters header = {{"oauth_consumer_key", "9djdj82h48djs9d2"},
                       {"oauth_token", "kkk9d7dh3k39sjv7"},
                       {"oauth_signature_method", "HMAC-SHA1"},
                       {"oauth_timestamp", "137131201"},
                       {"oauth_nonce", "7d8f3e4a"}};
  all.insert(all.end(), header.begin(), header.end());
  Parameters body = formPairs("c2&a3=2+q");
  all.insert(all.end(), body.begin(), body.end());
  EXPECT_EQ(signatureBaseString("POST", baseStringUri(uri), all),
            "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D"
            "%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-"
            "SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk9d7dh3k39sjv7");

  EXPECT_EQ(baseStringUri(veko::CURI(veko::String::fromUTF8("http://EXAMPLE.COM:80/r%20v/X?id=123"))),
            "http://example.com/r%20v/X");
  EXPECT_EQ(baseStringUri(veko::CURI(veko::String::fromUTF8("https://www.example.net:8080/?q=1"))),
            "https://www.example.net:8080/");
  EXPECT_EQ(baseStringUri(veko::CURI(veko::String::fromUTF8("https://Photos.Example.NET:443"))),
            "https://photos.example.net/");
}

// What liboauth signs for an argument array holding the address, the
// decoded pairs and a fixed nonce and time.
std::string liboauthAddress(const std::string& base, const Parameters& pairs, const SSigning& signing) {
  int argc = 0;
  char** argv = nullptr;
  oauth_add_param_to_array(&argc, &argv, base.c_str());
  for (const auto& [name, value] : pairs) oauth_add_param_to_array(&argc, &argv, (name + "=" + value).c_str());
  oauth_add_param_to_array(&argc, &argv, ("oauth_nonce=" + signing.nonce).c_str());
  oauth_add_param_to_array(&argc, &argv, ("oauth_timestamp=" + std::to_string(signing.timestamp)).c_str());
  char* result = oauth_sign_array2(&argc, &argv, nullptr, OA_HMAC, signing.method.c_str(), signing.consumerKey.c_str(),
                                   signing.consumerSecret.c_str(), signing.token.c_str(), signing.tokenSecret.c_str());
  std::string out = result ? result : "";
  std::free(result);
  oauth_free_array(&argc, &argv);
  return out;
}

// Wherever liboauth can say the request (names without "="), the address
// is the one liboauth gives for the same pairs, byte for byte.
TEST(RequestSignature, TheAddressIsLiboauthsForTheSamePairs) {
  SSigning signing;
  signing.consumerKey = "dpf43f3p2l4k3l03";
  signing.consumerSecret = "kd94hf93k423kf44";
  signing.token = "nnch734d00sl2jdk";
  signing.tokenSecret = "pfkkdhi9sl3r4s00";
  signing.nonce = "kllo9940pd9333jh";
  signing.timestamp = 1191242096;
  const struct {
    const char* method;
    const char* base;
    Parameters pairs;
  } cases[] = {
      {"GET", "http://photos.example.net/photos", {{"file", "vacation.jpg"}, {"size", "original"}}},
      {"GET", "https://api.example.com:8443/list", {{"a", "2"}, {"a", "1"}, {"a", "10"}, {"b", "x y"}}},
      {"POST", "https://api.example.com/upload", {{"title", "Caf\xC3\xA9 & \"bar\"!*'()"}, {"empty", ""}}},
      {"PUT", "https://api.example.com/a%20b/c", {{"z", "~-._"}, {"A", "+"}, {"a", "%"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    signing.method = c.method;
    EXPECT_EQ(signedAddress(c.base, c.pairs, signing), liboauthAddress(c.base, c.pairs, signing));
  }
}

// The pairs of a signed address, decoded, with its nonce and time.
Parameters signedPairs(const std::string& address, SSigning& signing) {
  Parameters pairs;
  for (auto& [name, value] : formPairs(address.substr(address.find('?') + 1))) {
    if (name == "oauth_nonce") signing.nonce = value;
    else if (name == "oauth_timestamp") signing.timestamp = std::stoll(value);
    else if (name.rfind("oauth_", 0) != 0) pairs.emplace_back(name, value);
  }
  return pairs;
}

class ClientSignature : public COAuthFixture {
protected:
  // A client with a cached access token, so that it signs without a sign-in.
  P<COAuth> signedInClient(const std::string& key) {
    P<CTokenCache> cache = veko::makeP<CTokenCache>(OAuthCacheTag, key);
    cache->setSecret("acctok", "nnch734d00sl2jdk");
    cache->setSecret("accsec", "pfkkdhi9sl3r4s00");
    cache->setInt64("created", nowMillis({}));
    cache->save();
    P<COAuth> made = veko::makeP<COAuth>(*uri("/"), *uri("/request_token"), *uri("/authorize"), *uri("/access_token"),
                                         *uri("/callback"), s("dpf43f3p2l4k3l03"), s("kd94hf93k423kf44"), s(key), 0);
    EXPECT_TRUE(made->hasToken());
    return made;
  }

  int get(const std::string& address) {
    P<curlpp::http::IHTTPClient> client;
    curlpp::http::createHttpClient(client);
    veko::CURI target(s(address));
    auto request = veko::makeP<curlpp::http::CHTTPGetRequest>(target);
    auto response = veko::makeP<curlpp::http::CHTTPResponse>();
    lastBody.clear();
    int status = client->perform(request.get(), response.get());
    lastBody = response->getBodyText().toStdString();
    return status;
  }

  std::string lastBody;
};

// signUri signs the request RFC 5849 describes: every value of a repeated
// name, "+" as a space, the name "c=d" whole, the host in lower case; the
// same address liboauth gives for those decoded pairs.
TEST_F(ClientSignature, SignUriSignsTheQueryAsTheServiceReadsIt) {
  P<COAuth> oauth = signedInClient("sign-uri");
  std::string address =
      oauth->signUri(*veko::CURI::create(s("https://API.Example.COM:8443/p?a=2&a=1&a=10&q=x+y&c%3Dd=e&none=")),
                     s("GET"))
          .toStdString();
  ASSERT_EQ(address.rfind("https://api.example.com:8443/p?", 0), 0u) << address;
  SSigning signing;
  Parameters pairs = signedPairs(address, signing);
  EXPECT_EQ(pairs, (Parameters{{"a", "1"}, {"a", "10"}, {"a", "2"}, {"c=d", "e"}, {"q", "x y"}}));
  EXPECT_NE(address.find("&c%3Dd=e&"), std::string::npos) << address;
  signing.method = "GET";
  signing.consumerKey = "dpf43f3p2l4k3l03";
  signing.consumerSecret = "kd94hf93k423kf44";
  signing.token = "nnch734d00sl2jdk";
  signing.tokenSecret = "pfkkdhi9sl3r4s00";
  EXPECT_EQ(signedAddress("https://api.example.com:8443/p", pairs, signing), address);
  // Without the name that holds "=", liboauth gives the very same address.
  Parameters sayable(pairs.begin(), pairs.begin() + 3);
  sayable.push_back(pairs[4]);
  EXPECT_EQ(signedAddress("https://api.example.com:8443/p", sayable, signing),
            liboauthAddress("https://api.example.com:8443/p", sayable, signing));
  EXPECT_LE(std::abs(signing.timestamp - static_cast<int64_t>(std::time(nullptr))), 600);
}

// A service on 127.0.0.1 that checks signatures as RFC 5849 says accepts
// what the client signs, query quirks and a host in capitals included.
TEST_F(ClientSignature, AServiceThatChecksSignaturesAcceptsThem) {
  service.script("/photos", nlohmann::json::array(
                                {{{"verify", {{"consumer_secret", "kd94hf93k423kf44"}, {"token_secret", "pfkkdhi9sl3r4s00"}}}}}));
  P<COAuth> oauth = signedInClient("verified");
  std::string port = std::to_string(service.port);
  for (const std::string& address :
       {"https://127.0.0.1:" + port + "/photos?file=vacation.jpg&size=original",
        "https://LocalHost:" + port + "/photos?a=2&a=1&a=10&q=x+y&c%3Dd=e&t=%E2%82%AC+%2B"}) {
    std::string signedAddress = oauth->signUri(*veko::CURI::create(s(address)), s("GET")).toStdString();
    EXPECT_EQ(get(signedAddress), 200) << signedAddress << "\n" << lastBody;
  }
  P<veko::IArray> items = veko::CArray::create(2);
  items->add(s("path=/a b").get());
  items->add(s("path=/c").get());
  std::string signedRequest =
      oauth->signRequest(s("https://127.0.0.1:" + port + "/photos?list=1"), items.get(), s("get")).toStdString();
  EXPECT_EQ(get(signedRequest), 200) << signedRequest << "\n" << lastBody;

  // A signature made with another secret is refused: the service checks.
  std::string forged = signedRequest.substr(0, signedRequest.rfind("oauth_signature=")) + "oauth_signature=AAAA";
  EXPECT_EQ(get(forged), 401);
}

} // namespace
} // namespace oauth::test
