// Signing a request with the OAuth 1.0 client beside OpenSSL's HMAC-SHA1 of
// the same signature base string (the cryptographic core of the signature).
#include <benchmark/benchmark.h>
#include <openssl/hmac.h>
#include <stdlib.h>

#include <string>

#include "oauth/COAuth.h"
#include "veko/containers/CArray.h"
#include "veko/uri/CURI.h"

namespace {

using veko::String;

// Measures a complete request signature against a bare HMAC-SHA1, to show what the client adds
// around the hash. The client built here is pointed at a temporary configuration folder through
// XDG_CONFIG_HOME, set before the constructor runs; the folder is made once and shared by later
// calls. Client, parameters and strings are prepared before the loop, so only signing is timed.
veko::P<oauth::COAuth> makeClient() {
  static std::string folder = [] {
    char pattern[] = "/tmp/bench-oauth-XXXXXX";
    return std::string(::mkdtemp(pattern));
  }();
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  veko::CURI web(String::fromLiteral("https://api.example.test/"));
  return veko::makeP<oauth::COAuth>(web, web, web, web, web, String::fromLiteral("consumer-key"),
                                    String::fromLiteral("consumer-secret"), String::fromLiteral("bench"), 0);
}

// The order is deliberately not the sorted one that a signature base string needs: extras comes
// last here but first in the string below.
veko::P<veko::IArray> parameters() {
  veko::P<veko::IArray> items = veko::CArray::create(4);
  for (const char* item : {"format=json", "per_page=500", "method=flickr.photosets.getList", "extras=url_sq,url_t"}) {
    items->add(String::fromLiteral(item).get());
  }
  return items;
}

void BM_SignRequest(benchmark::State& state) {
  veko::P<oauth::COAuth> client = makeClient();
  veko::P<veko::IArray> items = parameters();
  String url = String::fromLiteral("https://api.example.test/services/rest/");
  String get = String::fromLiteral("GET");
  for (auto _ : state) benchmark::DoNotOptimize(client->signRequest(url, items.get(), get));
}
BENCHMARK(BM_SignRequest);

void BM_OpenSSLHmacSha1(benchmark::State& state) {
  // Parameter values are percent-encoded twice, as OAuth 1.0 requires: the comma in extras becomes
  // %2C and then %252C. Nonce and timestamp are fixed, so every iteration hashes the same bytes.
  const std::string base =
      "GET&https%3A%2F%2Fapi.example.test%2Fservices%2Frest%2F&extras%3Durl_sq%252Curl_t%26format%3Djson%26"
      "method%3Dflickr.photosets.getList%26oauth_consumer_key%3Dconsumer-key%26oauth_nonce%3DqJ3kF8sLmN2pR5tV7x"
      "%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1700000000%26oauth_version%3D1.0%26per_page%3D500";
  // The ampersand stays even without a token secret after it.
  const std::string key = "consumer-secret&";
  // An SHA-1 digest is 20 bytes.
  unsigned char digest[20];
  unsigned int length = 0;
  for (auto _ : state) {
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(base.data()),
         base.size(), digest, &length);
    benchmark::DoNotOptimize(digest);
  }
}
BENCHMARK(BM_OpenSSLHmacSha1);

} // namespace
