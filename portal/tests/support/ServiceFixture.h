/*
 * Points the portal code at the fake HTTPS service through environment variables and supplies the
 * common steps of a portal test. SetUp empties the shared service and sets the variables; the case
 * then scripts its routes, creates a portal and logs in, and TearDown removes the variables again.
 * The service lives for a whole suite, while the config folder and the scripted sign-in belong to
 * a single case.
 */
#pragma once

// The portals' services on the fake HTTPS service: every host setting points
// there, with a private registry and token key and the scripted sign-in.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "curl/CHttpInStream.h"
#include "portal/CPortalException.h"
#include "portal/CPortalManager.h"
#include "portal/flickr/CPortal.h"
#include "support/FakeService.h"
#include "support/FakeSignIn.h"
#include "veko/base/Cast.h"
#include "veko/uri/CURI.h"

namespace portal::test {

using veko::P;
using veko::String;

inline String s(const std::string& text) { return String::fromUTF8(text); }

// Everything a download stream delivers, waiting for it with a deadline.
inline std::string readAll(veko::IInStream& stream) {
  auto* in = dynamic_cast<curl::CHttpInStream*>(&stream);
  // A stream of another type yields a text that fails the caller's comparison readably.
  if (!in) return "(not a download stream)";
  std::string out;
  char buffer[4096];
  // The limit holds for each wait, not the whole download. If a wait fails, the bytes received so
  // far are returned, so a stalled stream looks like a short one.
  while (in->waitForData(30000) && !in->isEOF()) {
    out.append(buffer, static_cast<size_t>(in->readSome(buffer, sizeof buffer)));
  }
  return out;
}

// SetUp and TearDown both walk this list, so a name added here is set and removed as well.
const char* const HostSettings[] = {
    "BRINDLEX_FLICKR_WEB_HOST",    "BRINDLEX_FLICKR_REST_HOST",     "BRINDLEX_FLICKR_PHOTO_HOST",     "BRINDLEX_DROPBOX_WEB_HOST",
    "BRINDLEX_DROPBOX_API_HOST",   "BRINDLEX_DROPBOX_CONTENT_HOST", "BRINDLEX_PICASA_WEB_HOST",      "BRINDLEX_PICASA_SIGNIN_HOST",
    "BRINDLEX_YOUTUBE_AUTH_HOST",  "BRINDLEX_DAILYMOTION_WEB_HOST", "BRINDLEX_DAILYMOTION_API_HOST",
    "BRINDLEX_FACEBOOK_WEB_HOST",  "BRINDLEX_FACEBOOK_GRAPH_HOST",
};

// Every service host on the fake service and a private registry and token
// key. The suite's cases share one service, emptied before each: its start
// was most of a short case's time.
class CServiceHosts : public ::testing::Test {
public:
  // Must run before a fixture object is built, because the service member binds to *sharedService;
  // googletest calls it ahead of the suite's first case.
  static void SetUpTestSuite() { sharedService = std::make_unique<CFakeService>(); }
  static void TearDownTestSuite() { sharedService.reset(); }
  void SetUp() override {
    service.clear();
    ::setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    std::string host = "127.0.0.1:" + std::to_string(service.port);
    for (const char* name : HostSettings) ::setenv(name, host.c_str(), 1);
    ::setenv("BRINDLEX_OAUTH_REDIRECT_PAGE", service.url("/success.php").c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : HostSettings) ::unsetenv(name);
    ::unsetenv("BRINDLEX_OAUTH_REDIRECT_PAGE");
    ::unsetenv("XDG_CONFIG_HOME");
  }

  // Pass false for a portal whose properties 100 and 101 are left unset.
  P<IPortal> portal(const char* name, bool credentials = true) {
    P<IPortal> made = getPortalManager()->createPortal(s(name));
    if (credentials) {
      made->setProperty(100, s("id"));
      made->setProperty(101, s("secret"));
    }
    return made;
  }
  // Scripts the whole chain: request token RT, a redirect to /cb with verifier V, then access
  // token AT. The {oauth_token} in the Location goes to the service as written here.
  void scriptOAuth1(const std::string& prefix) {
    service.script(prefix + "/request_token", CFakeService::reply(200, "oauth_token=RT&oauth_token_secret=RS"));
    service.script(prefix + "/authorize",
                   CFakeService::reply(302, "", {{"Location", service.url("/cb") + "?oauth_token={oauth_token}&oauth_verifier=V"}}));
    service.script("/cb", CFakeService::reply(200, "ok"));
    service.script(prefix + "/access_token", CFakeService::reply(200, "oauth_token=AT&oauth_token_secret=AS"));
  }
  void scriptOAuth2(const std::string& authorizePath, const std::string& redirect) {
    service.script(authorizePath, CFakeService::reply(302, "", {{"Location", redirect + "#access_token=TOKEN&expires_in=60&state={state}"}}));
    service.script(veko::CURI(s(redirect)).getPath().toStdString(), CFakeService::reply(200, "ok"));
  }
  // Checks code, message and type together. An exception of another type is not caught here and
  // fails the case in googletest.
  void expectFailure(const std::function<void()>& run, int32_t code, const std::string& message,
                     const std::string& type) {
    try {
      run();
      ADD_FAILURE() << message;
    } catch (const CPortalException& e) {
      EXPECT_EQ(e.getCode(), code) << message;
      EXPECT_EQ(e.getMessage().toStdString(), message);
      EXPECT_EQ(e.getType().toStdString(), type);
    }
  }

  CTempFolder config;
  CFakeService& service = *sharedService;

private:
  // One static shared by all derived suites; as suites run one after another, each fills it at its
  // start and empties it at its end.
  static inline std::unique_ptr<CFakeService> sharedService;
};

// The same with the scripted sign-in frame.
class CServiceFixture : public CServiceHosts {
public:
  P<flickr::CPortal> signedInFlickr() {
    // The routes must be in place before login, and property 102 names the same /cb address that
    // the scripted redirect leads to.
    scriptOAuth1("/services/oauth");
    P<IPortal> made = portal("Flickr");
    made->setProperty(102, s(service.url("/cb")));
    EXPECT_TRUE(made->login(0));
    return P<flickr::CPortal>(veko::castTo<flickr::CPortal>(made.get()));
  }

  // As a member it is registered before SetUp runs and unregistered after TearDown.
  CFakeSignInScope signIn;
};

} // namespace portal::test
