#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "oauth/COAuth.h"
#include "oauth/COAuthException.h"
#include "oauth/CTokenCache.h"
#include "support/OAuthFixture.h"
#include "veko/values/Base64.h"

namespace oauth::test {
namespace {

using veko::P;

class TokenCache : public COAuthFixture {};

TEST_F(TokenCache, KeyFileIsPrivateAndKept) {
  std::string key = loadTokenKey();
  EXPECT_EQ(key.size(), 32u);
  struct stat info {};
  ASSERT_EQ(::stat(tokenKeyPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_uid, ::geteuid());
  EXPECT_EQ(loadTokenKey(), key);
}

TEST_F(TokenCache, KeyFileOthersMayReadIsRefused) {
  loadTokenKey();
  ASSERT_EQ(::chmod(tokenKeyPath().c_str(), 0644), 0);
  EXPECT_THROW(loadTokenKey(), COAuthException);
  CTokenCache cache("{TAG}", "k");
  EXPECT_THROW(cache.setSecret("acctok", "secret"), COAuthException);
}

TEST_F(TokenCache, ShortKeyFileIsRefused) {
  std::string path = tokenKeyPath();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  { std::ofstream(path) << "short"; }
  ::chmod(path.c_str(), 0600);
  EXPECT_THROW(loadTokenKey(), COAuthException);
}

TEST_F(TokenCache, SealedSecretsOpenOnlyInTheirPlace) {
  std::string key = loadTokenKey();
  std::string sealed = sealSecret(key, "k\nacctok", "token-text");
  EXPECT_EQ(openSecret(key, "k\nacctok", sealed), std::optional<std::string>("token-text"));
  EXPECT_NE(sealSecret(key, "k\nacctok", "token-text"), sealed);  // a fresh nonce each time
  EXPECT_FALSE(openSecret(key, "k\naccsec", sealed));
  EXPECT_FALSE(openSecret(key, "other\nacctok", sealed));
  std::string otherKey(32, 'x');
  EXPECT_FALSE(openSecret(otherKey, "k\nacctok", sealed));
  std::string changed = sealed;
  changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(openSecret(key, "k\nacctok", changed));
  for (const char* bad : {"", "AAAA", "not base64 at all!", "dG9rZW4="}) EXPECT_FALSE(openSecret(key, "k\nacctok", bad));
}

TEST_F(TokenCache, SecretsRoundTripThroughTheRegistry) {
  CTokenCache cache("{TAG}", "round");
  cache.setSecret("acctok", "t\xC3\xA9");
  cache.setInt64("created", 42);
  cache.save();
  CTokenCache again("{TAG}", "round");
  EXPECT_EQ(again.getSecret("acctok"), std::optional<std::string>("t\xC3\xA9"));
  EXPECT_EQ(again.getInt64("created", -1), 42);
  EXPECT_FALSE(again.getSecret("accsec"));
  again.setSecret("acctok", "");
  EXPECT_FALSE(again.getSecret("acctok"));
}

TEST_F(TokenCache, TokenStoredInTheClearIsDiscarded) {
  P<veko::IValueStore> store = cacheStore(OAuthCacheTag, "plain");
  store->setString(s("acctok"), veko::encodeBase64("AT", 2));
  store->setString(s("accsec"), veko::encodeBase64("AS", 2));
  store->setInt64(s("created"), 1000);
  store->save();
  P<COAuth> client = veko::makeP<COAuth>(*uri("/"), *uri("/rt"), *uri("/au"), *uri("/at"), *uri("/cb"), s("ck"),
                                         s("cs"), s("plain"), 0, [] { return int64_t{2000}; });
  EXPECT_FALSE(client->hasToken());
}

} // namespace
} // namespace oauth::test
