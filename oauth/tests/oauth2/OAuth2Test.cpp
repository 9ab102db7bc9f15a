#include <limits>

#include <gtest/gtest.h>

#include <limits>

#include "oauth/HttpForm.h"
#include "oauth2/COAuth2.h"
#include "oauth2/COAuthException.h"
#include "support/OAuthFixture.h"

namespace oauth::test {
namespace {

using oauth2::COAuth2;
using portal::test::CFakeService;
using portal::test::CFakeSignIn;
using veko::P;

constexpr int64_t Now = 5'000'000'000;

class OAuth2 : public COAuthFixture {
protected:
  P<COAuth2> client(const std::string& key = "picasa-test", const std::string& scope = "photos read",
                    int64_t* clock = nullptr) {
    oauth::Clock c = clock ? oauth::Clock([clock] { return *clock; }) : oauth::Clock([] { return Now; });
    auto made = veko::makeP<COAuth2>(*uri("/"), *uri("/auth"), *uri("/redirect"), s("id 1"), s("secret"), s(scope),
                                     s(key), 3, c);
    made->setBrowserSize(400, 300);
    return made;
  }
  // The authorisation page sends the browser to the redirect with `answer`.
  void redirectWith(const std::string& answer) {
    service.script("/auth", CFakeService::reply(302, "", {{"Location", service.url("/redirect") + answer}}));
    service.script("/redirect", CFakeService::reply(200, "ok"));
  }
  std::string authorizeAddress() { return signIn->frame->navigations.at(0); }
};

TEST_F(OAuth2, ImplicitGrantKeepsTheTokenAnHourByDefault) {
  redirectWith("#access_token=T%201&token_type=bearer&state={state}&scope=photos");
  P<COAuth2> oauth = client();
  ASSERT_TRUE(oauth->authorize(COAuth2::Implicit));
  EXPECT_EQ(oauth->getAccessToken().toStdString(), "T 1");
  EXPECT_EQ(oauth->getExpire(), Now + 3'600'000);
  EXPECT_EQ(oauth->getTokenType(), "bearer");
  EXPECT_EQ(oauth->getScope(), "photos");
  P<veko::IValueStore> store = cacheStore(oauth2::OAuth2CacheTag, "picasa-test");
  EXPECT_EQ(store->getInt64(s("expire"), -1), Now + 3'600'000);
  EXPECT_EQ(store->getInt64(s("created"), -1), Now);
  // Sealed: the token text never shows (a space is no Base64 letter).
  EXPECT_EQ(store->getString(s("acctok"), s("")).toStdString().find("T 1"), std::string::npos);

  // A new client of the same key needs no browser until the token expires.
  int steps = signIn->steps;
  int64_t later = Now + 3'600'000;
  EXPECT_TRUE(client("picasa-test", "", &later)->authorize(COAuth2::Implicit));
  EXPECT_EQ(client("picasa-test", "", &later)->getAccessToken().toStdString(), "T 1");
  EXPECT_EQ(signIn->steps, steps);
  later += 1;
  signIn->mode = CFakeSignIn::Close;
  EXPECT_FALSE(client("picasa-test", "", &later)->authorize(COAuth2::Implicit));
  EXPECT_GT(signIn->steps, steps);
}

TEST_F(OAuth2, ExpiresInIsSecondsInSixtyFourBits) {
  redirectWith("#access_token=T&expires_in=5184000&state={state}");
  P<COAuth2> oauth = client();
  ASSERT_TRUE(oauth->authorize(COAuth2::Implicit));
  EXPECT_EQ(oauth->getExpire(), Now + int64_t{5'184'000'000});
}

// The lifetime is the service's number: below none it is none, beyond
// what the clock counts the token lasts as long as the clock can.
TEST_F(OAuth2, LifetimesBelowNoneOrBeyondTheClockStayWithinIt) {
  const struct {
    const char* seconds;
    int64_t expire;
  } cases[] = {{"-5", Now},
               {"-9223372036854775808", Now},
               {"9223372036854775807", std::numeric_limits<int64_t>::max()},
               {"9223372031854776", std::numeric_limits<int64_t>::max()},
               {"9223372031854775", Now + int64_t{9223372031854775000}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    redirectWith(std::string("#access_token=T&expires_in=") + c.seconds + "&state={state}");
    P<COAuth2> oauth = client(std::string("lifetime-") + c.seconds);
    ASSERT_TRUE(oauth->authorize(COAuth2::Implicit));
    EXPECT_EQ(oauth->getExpire(), c.expire);
  }
}

TEST_F(OAuth2, AuthorisationAddressCarriesEncodedValuesAndAFreshState) {
  redirectWith("#access_token=T&state={state}");
  ASSERT_TRUE(client("a1")->authorize(COAuth2::Implicit));
  std::string first = authorizeAddress();
  EXPECT_EQ(first.rfind(service.url("/auth") + "?response_type=token&client_id=id%201&redirect_uri=" +
                            percentEncode(service.url("/redirect")) + "&scope=photos%20read&state=",
                        0),
            0u)
      << first;
  ASSERT_TRUE(client("a2", "")->authorize(COAuth2::Implicit));
  std::string second = authorizeAddress();
  EXPECT_EQ(second.find("scope="), std::string::npos);
  std::string firstState = first.substr(first.find("&state=") + 7);
  std::string secondState = second.substr(second.find("&state=") + 7);
  EXPECT_EQ(firstState.size(), 32u);
  EXPECT_NE(firstState, secondState);
}

TEST_F(OAuth2, FailuresOfTheRedirect) {
  const struct {
    const char* answer;
    const char* message;
    const char* type;
  } cases[] = {
      {"?error=access_denied&state={state}", "The resource owner or authorization server denied the request.",
       "oauth2.exception.access_denied"},
      {"?error=ACCESS_DENIED&error_description=No%20thanks&state={state}", "No thanks",
       "oauth2.exception.ACCESS_DENIED"},
      {"?error=strange&state={state}", "", "oauth2.exception.strange"},
      {"#error=invalid_scope&state={state}", "The requested scope is invalid, unknown, or malformed.",
       "oauth2.exception.invalid_scope"},
      {"#error=access_denied&error_description=Not+now%2C+thanks&state={state}", "Not now, thanks",
       "oauth2.exception.access_denied"},
      {"?state={state}", "Error parsing response", "oauth2.exception"},
      {"?access_token=T&state={state}", "Error parsing response", "oauth2.exception"},
      {"#token_type=bearer&state={state}", "Missing access token in response", "oauth2.exception"},
      {"?state={state}#access_token=T&state=forged", "The sign-in answer does not belong to this sign-in",
       "oauth2.exception"},
  };
  for (const auto& c : cases) {
    redirectWith(c.answer);
    P<COAuth2> oauth = client("fail");
    try {
      oauth->authorize(COAuth2::Implicit);
      ADD_FAILURE() << c.answer;
    } catch (const oauth2::COAuthException& e) {
      EXPECT_EQ(e.getMessage().toStdString(), c.message) << c.answer;
      EXPECT_EQ(e.getType().toStdString(), c.type) << c.answer;
    }
    EXPECT_TRUE(oauth->getAccessToken().isEmpty()) << c.answer;
    EXPECT_FALSE(cacheStore(oauth2::OAuth2CacheTag, "fail")->hasValue(s("acctok"))) << c.answer;
  }
}

// An answer at the redirect address counts only with this sign-in's state
// (RFC 6749, 4.2.2.1 and 10.12): another one, error or token, is passed over
// and the sign-in goes on to its own answer.
TEST_F(OAuth2, AnswersWithoutThisSignInsStateArePassedOver) {
  redirectWith("#access_token=T%2B1+x&state={state}");
  std::string redirect = service.url("/redirect");
  signIn->visitFirst = {redirect + "#error=access_denied&state=0123456789abcdef", redirect + "?error=access_denied",
                        redirect + "#access_token=EVIL&state=forged", redirect + "#access_token=EVIL"};
  P<COAuth2> oauth = client("foreign");
  ASSERT_TRUE(oauth->authorize(COAuth2::Implicit));
  EXPECT_EQ(oauth->getAccessToken().toStdString(), "T+1 x") << "a + in the fragment is a space";

  // Nothing but foreign answers: the user closes the frame, and nothing is stored.
  redirectWith("#error=access_denied&state=0123456789abcdef");
  signIn->visitFirst = {redirect + "#access_token=EVIL&state=forged"};
  P<COAuth2> waiting = client("foreign-only");
  EXPECT_FALSE(waiting->authorize(COAuth2::Implicit));
  EXPECT_TRUE(waiting->isCancelled());
  EXPECT_FALSE(cacheStore(oauth2::OAuth2CacheTag, "foreign-only")->hasValue(s("acctok")));
}

TEST_F(OAuth2, ALifetimeBeyondSixtyFourBitsOfMillisecondsSaturates) {
  const struct {
    const char* seconds;
    int64_t expire;
  } cases[] = {
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"9223372036854775", std::numeric_limits<int64_t>::max()},
      {"9223372036854", Now + int64_t{9223372036854} * 1000},
  };
  for (const auto& c : cases) {
    redirectWith(std::string("#access_token=T&expires_in=") + c.seconds + "&state={state}");
    P<COAuth2> oauth = client(std::string("life") + c.seconds);
    ASSERT_TRUE(oauth->authorize(COAuth2::Implicit)) << c.seconds;
    EXPECT_EQ(oauth->getExpire(), c.expire) << c.seconds;
  }
  // The longest lifetime is valid at once and stays valid.
  redirectWith("#access_token=T&expires_in=9223372036854775807&state={state}");
  ASSERT_TRUE(client("forever")->authorize(COAuth2::Implicit));
  int steps = signIn->steps;
  int64_t farLater = std::numeric_limits<int64_t>::max() - 1;
  EXPECT_TRUE(client("forever", "", &farLater)->authorize(COAuth2::Implicit));
  EXPECT_EQ(signIn->steps, steps);
}

TEST_F(OAuth2, NonNumericLifetimeFailsInTheParser) {
  redirectWith("#access_token=T&expires_in=soon&state={state}");
  EXPECT_THROW(client("nan")->authorize(COAuth2::Implicit), veko::CException);
}

TEST_F(OAuth2, ClosedFrameGivesFalseAndLeavesTheCache) {
  redirectWith("#access_token=T&state={state}");
  signIn->mode = CFakeSignIn::Close;
  P<COAuth2> oauth = client("closed");
  EXPECT_FALSE(oauth->authorize(COAuth2::Implicit));
  EXPECT_TRUE(oauth->isCancelled());
  EXPECT_FALSE(cacheStore(oauth2::OAuth2CacheTag, "closed")->hasValue(s("acctok")));
  EXPECT_FALSE(cacheStore(oauth2::OAuth2CacheTag, "closed")->hasValue(s("expire")));
}

TEST_F(OAuth2, ClearTokenSignsInAgain) {
  redirectWith("#access_token=T&state={state}");
  P<COAuth2> oauth = client("clear");
  ASSERT_TRUE(oauth->authorize(COAuth2::Implicit));
  int steps = signIn->steps;
  oauth->clearToken();
  EXPECT_TRUE(oauth->getAccessToken().isEmpty());
  EXPECT_EQ(oauth->getExpire(), -1);
  EXPECT_EQ(cacheStore(oauth2::OAuth2CacheTag, "clear")->getInt64(s("expire"), 0), -1);
  ASSERT_TRUE(oauth->authorize(COAuth2::Implicit));
  EXPECT_GT(signIn->steps, steps);
}

TEST_F(OAuth2, ValidExpiryWithoutATokenSignsIn) {
  P<veko::IValueStore> store = cacheStore(oauth2::OAuth2CacheTag, "empty");
  store->setInt64(s("expire"), Now + 1000);
  store->save();
  signIn->mode = CFakeSignIn::Close;
  EXPECT_FALSE(client("empty")->authorize(COAuth2::Implicit));
}

TEST_F(OAuth2, GrantsOtherThanImplicit) {
  const struct {
    int32_t grant;
    const char* message;
  } cases[] = {
      {COAuth2::PasswordCredentials, "Authorization grant not supported (Resource-Owner-Password-Credentials)"},
      {COAuth2::ClientCredentials, "Authorization grant not supported (Client-Credentials)"},
      {7, "Unknown authorization grant (7)"},
  };
  for (const auto& c : cases) {
    try {
      client("grant")->authorize(c.grant);
      ADD_FAILURE() << c.grant;
    } catch (const oauth2::COAuthException& e) {
      EXPECT_EQ(e.getMessage().toStdString(), c.message);
      EXPECT_EQ(e.getType().toStdString(), "oauth2.exception");
    }
  }
  EXPECT_EQ(signIn->steps, 0);
  redirectWith("#access_token=T&state={state}");
  try {
    client("code")->authorize(COAuth2::AuthorizationCode);
    ADD_FAILURE();
  } catch (const oauth2::COAuthException& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "Response type not implemented (code)");
  }
  EXPECT_NE(authorizeAddress().find("response_type=code"), std::string::npos);
}

} // namespace
} // namespace oauth::test
