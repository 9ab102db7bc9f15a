#include <gtest/gtest.h>

#include <cstdlib>

#include "freedb/ProxySettings.h"

namespace freedb {
namespace {

struct SProxyCase {
  const char* servers;
  const char* host;
  int32_t port;
};

TEST(ProxySettings, ServerListPicksTheHttpEntry) {
  const SProxyCase cases[] = {
      {"http=proxyhost:3128;https=other:443", "proxyhost", 3128},
      {"proxyhost", "proxyhost", 80},
      {"proxyhost:abc", "proxyhost", 80},
      {"ftp=a:21", "", 80},
      {"first:1;http=second:2", "second", 2},
      {"http=second:2;third:3", "second", 2},
      {"HTTP=upper:8080", "upper", 8080},
      {";;a:1;;;b:2;;", "b", 2},
      {"https=x:1;first:7", "first", 7},
      {"", "", 80},
      {"p:99999", "p", 80},
  };
  for (const auto& c : cases) {
    SProxySettings proxy = parseProxySettings(c.servers, "");
    EXPECT_EQ(proxy.host, c.host) << c.servers;
    EXPECT_EQ(proxy.port, c.port) << c.servers;
  }
}

TEST(ProxySettings, BypassListSplitsAtRunsOfSemicolons) {
  SProxySettings proxy = parseProxySettings("p:1", "<local>;;*.b;;");
  ASSERT_EQ(proxy.bypass.size(), 2u);
  EXPECT_EQ(proxy.bypass[0], "<local>");
  EXPECT_EQ(proxy.bypass[1], "*.b");
}

struct SBypassCase {
  std::vector<std::string> bypass;
  const char* host;
  bool bypassed;
};

TEST(ProxySettings, BypassRules) {
  const SBypassCase cases[] = {
      {{"<local>"}, "cddbhost", true},
      {{"<local>"}, "cddb.example", false},
      {{"*.b"}, "a.b", true},
      {{"*.b"}, "a.b.c", false},
      {{"a.?"}, "a.", false},
      {{"a.?"}, "a.b", true},
      {{"*"}, "anything.at.all", true},
      {{"CDDB.Example"}, "cddb.example", true},
      {{"ÄRGER.de"}, "ärger.DE", true},
      {{"*.x", "*.y"}, "h.y", true},
      {{}, "h", false},
      {{"a*b*c"}, "aXXbYYc", true},
      {{"a*b*c"}, "aXXbYY", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isBypassed(c.bypass, c.host), c.bypassed) << c.host;
}

TEST(ProxySettings, LongPatternsMatchWithoutRecursion) {
  std::string pattern(20000, '*');
  std::string host(20000, 'a');
  EXPECT_TRUE(matchWildcard(pattern + "b", host + "b"));
  EXPECT_FALSE(matchWildcard(pattern + "b", host));
}

class ProxyEnvironment : public ::testing::Test {
protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    for (const char* name : {"BRINDLEX_CDDB_PROXY", "BRINDLEX_CDDB_PROXY_BYPASS", "http_proxy", "HTTP_PROXY",
                             "no_proxy", "NO_PROXY"}) {
      ::unsetenv(name);
    }
  }
};

TEST_F(ProxyEnvironment, SettingWinsOverHttpProxy) {
  ::setenv("BRINDLEX_CDDB_PROXY", "http=set:3128", 1);
  ::setenv("BRINDLEX_CDDB_PROXY_BYPASS", "<local>", 1);
  ::setenv("http_proxy", "http://env:8080/", 1);
  SProxySettings proxy = readProxySettings();
  EXPECT_EQ(proxy.host, "set");
  EXPECT_EQ(proxy.port, 3128);
  ASSERT_EQ(proxy.bypass.size(), 1u);
}

TEST_F(ProxyEnvironment, HttpProxyAndNoProxyAreTheFallback) {
  ::setenv("http_proxy", "http://user:secret@env:8080/", 1);
  ::setenv("no_proxy", "localhost, .example.org", 1);
  SProxySettings proxy = readProxySettings();
  EXPECT_EQ(proxy.host, "env");
  EXPECT_EQ(proxy.port, 8080);
  EXPECT_TRUE(isBypassed(proxy.bypass, "localhost"));
  EXPECT_TRUE(isBypassed(proxy.bypass, "cddb.example.org"));
  EXPECT_TRUE(isBypassed(proxy.bypass, "example.org"));
  EXPECT_FALSE(isBypassed(proxy.bypass, "cddb.example.com"));
}

TEST_F(ProxyEnvironment, NothingSetMeansNoProxy) { EXPECT_TRUE(readProxySettings().host.empty()); }

} // namespace
} // namespace freedb
