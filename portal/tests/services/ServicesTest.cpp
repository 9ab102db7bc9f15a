/*
 * Drives the portals through sign-in, logout, Flickr requests and signed streams against a fake
 * service and a fake sign-in. A test scripts the replies first, makes a portal by name, sets its
 * properties and logs in; then it checks the client's token, the exception thrown or the requests
 * recorded. Portal failures carry a code, a message and a type, and when an OAuth error lies
 * beneath, its type follows the portal's after "->". Most tables run the same steps for several
 * portals, so a case must leave the shared state fit for the next one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "curl/CHttpInStream.h"
#include "oauth/COAuthException.h"
#include "oauth/CTokenCache.h"
#include "portal/CPortalException.h"
#include "portal/CPortalManager.h"
#include "portal/CStreamFactoryBaseOAuth.h"
#include "portal/IPortalOAuth.h"
#include "portal/flickr/CPortal.h"
#include "support/ServiceFixture.h"
#include "veko/base/Cast.h"
#include "veko/streams/IInStream.h"
#include "veko/uri/CURI.h"

namespace portal {
namespace {

using portal::test::CFakeService;
using portal::test::CFakeSignIn;
using veko::P;
using veko::String;

using test::s;
using Services = test::CServiceFixture;

// Property numbers and failure codes are separate sets that happen to overlap. A blank property
// 100 fails with code 101; with property 101 blank too, the portals marked needsCallback fail with
// code 100 instead.
TEST_F(Services, LoginChecksItsProperties) {
  const struct {
    const char* name;
    const char* type;
    bool needsCallback;
  } cases[] = {
      {"Flickr", "portal.flickr.exception", true},         {"DropBox", "portal.dropbox.exception", true},
      {"Picasa", "portal.picasa.exception", true},         {"dailymotion", "portal.dailymotion.exception", false},
      {"Facebook", "portal.facebook.exception", false},    {"youtube", "portal.youtube.exception", false},
  };
  for (const auto& c : cases) {
    P<IPortal> bare = portal(c.name, false);
    bare->setProperty(100, s(""));
    try {
      bare->login(0);
      ADD_FAILURE() << c.name;
    } catch (const CPortalException& e) {
      EXPECT_EQ(e.getCode(), 101) << c.name;
      EXPECT_EQ(e.getMessage().toStdString(), "Invalid client id or secret");
      EXPECT_EQ(e.getType().toStdString(), c.type);
      // The exception must lead back to the very portal object whose login failed.
      EXPECT_EQ(e.getPortal().get(), bare.get());
    }
    if (!c.needsCallback) continue;
    P<IPortal> empty = portal(c.name, false);
    empty->setProperty(100, s(""));
    empty->setProperty(101, s(""));
    expectFailure([&] { empty->login(0); }, 100, "Callback URL is missing", c.type);
  }
  // Neither the sign-in nor the service was reached, so the properties are checked before anything
  // is shown or sent.
  EXPECT_EQ(signIn->steps, 0);
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(Services, OAuth1PortalsSignInAndLogoutForgetsTheToken) {
  const struct {
    const char* name;
    const char* prefix;
  } cases[] = {{"Flickr", "/services/oauth"}, {"DropBox", "/1/oauth"}};
  for (const auto& c : cases) {
    service.clear();
    scriptOAuth1(c.prefix);
    P<IPortal> made = portal(c.name);
    made->setProperty(102, s(service.url("/cb")));
    ASSERT_TRUE(made->login(9)) << c.name;
    // The cast gives a bare pointer into the portal, so made must outlive its use.
    auto* oauth = veko::castTo<IPortalOAuth>(made.get());
    ASSERT_TRUE(oauth && oauth->getOAuthClient());
    EXPECT_TRUE(oauth->getOAuthClient()->hasToken());
    // The number given to login arrives at the sign-in as its owner.
    EXPECT_EQ(signIn->owners.back(), 9);
    made->logout();
    // Logout leaves the client object in place and empties only its token, so the same client can
    // still be asked.
    EXPECT_FALSE(oauth->getOAuthClient()->hasToken()) << c.name;
  }
}

TEST_F(Services, OAuth2PortalsSignInAndLogoutForgetsTheToken) {
  const struct {
    const char* name;
    std::string authorize;
    // These addresses hold the service's port and are built at run time; as std::string the table
    // owns them, where a bare pointer would outlive its text.
    std::string redirect;
  } cases[] = {
      {"Facebook", "/dialog/oauth", service.url("/connect/login_success.html")},
      {"youtube", "/o/oauth2/auth", service.url("/success.php")},
      {"dailymotion", "/oauth/authorize", service.url("/success.php")},
      {"Picasa", "/o/oauth2/auth", service.url("/picasa-done")},
  };
  for (const auto& c : cases) {
    // The scripted redirect and property 102 must be the same address, because the sign-in ends
    // when the service sends the user there.
    scriptOAuth2(c.authorize, c.redirect);
    P<IPortal> made = portal(c.name);
    made->setProperty(102, s(c.redirect));
    made->setProperty(103, s("user_photos"));
    ASSERT_TRUE(made->login(0)) << c.name;
    auto* oauth = veko::castTo<IPortalOAuth2>(made.get());
    ASSERT_TRUE(oauth && oauth->getOAuthClient()) << c.name;
    EXPECT_EQ(oauth->getOAuthClient()->getAccessToken().toStdString(), "TOKEN") << c.name;
    made->logout();
    EXPECT_TRUE(oauth->getOAuthClient()->getAccessToken().isEmpty()) << c.name;
  }
}

TEST_F(Services, SignInFailuresBecomePortalFailures) {
  // The service writes the problem in mixed case, yet the type ends in the lower-case
  // token_expired, and the message is a sentence of the OAuth code and not the service's text.
  service.script("/services/oauth/request_token", CFakeService::reply(400, "oauth_problem=Token_Expired"));
  P<IPortal> flickr = portal("Flickr");
  flickr->setProperty(102, s(service.url("/cb")));
  expectFailure([&] { flickr->login(0); }, 103, "The oauth_token has expired.",
                "portal.flickr.exception->oauth.exception.token_expired");
  // In OAuth 2.0 the refusal arrives as a query on the redirect address, not as an HTTP error, and
  // must still end as a failure with code 103.
  service.script("/dialog/oauth", CFakeService::reply(302, "", {{"Location", service.url("/connect/login_success.html") + "?error=access_denied&state={state}"}}));
  service.script("/connect/login_success.html", CFakeService::reply(200, "ok"));
  expectFailure([&] { portal("Facebook")->login(0); }, 103,
                "The resource owner or authorization server denied the request.",
                "portal.facebook.exception->oauth2.exception.access_denied");
  // A closed sign-in window is the user's choice and no error: login returns false and throws
  // nothing.
  signIn->mode = CFakeSignIn::Close;
  EXPECT_FALSE(portal("youtube")->login(0));
}

// A token cache whose key file others may read does not open when the
// client is made. That failure is no sign-in failure: it reaches the caller
// as the OAuth error itself, except in Flickr, whose guard holds the making.
TEST_F(Services, ATokenCacheThatDoesNotOpenFailsAsItself) {
  const struct {
    const char* name;
    const char* oauth1Prefix;  // null for an OAuth 2.0 portal
    const char* authorize;
    std::string redirect;
    const char* wrappedType;  // null when the OAuth error passes unchanged
  } cases[] = {
      {"dailymotion", nullptr, "/oauth/authorize", service.url("/success.php"), nullptr},
      {"DropBox", "/1/oauth", nullptr, service.url("/cb"), nullptr},
      {"Picasa", nullptr, "/o/oauth2/auth", service.url("/picasa-done"), nullptr},
      {"Facebook", nullptr, "/dialog/oauth", service.url("/connect/login_success.html"), nullptr},
      {"youtube", nullptr, "/o/oauth2/auth", service.url("/success.php"), nullptr},
      {"Flickr", "/services/oauth", nullptr, service.url("/cb"), "portal.flickr.exception->oauth.exception"},
  };
  const std::string key = oauth::tokenKeyPath();
  const std::string message = "The token key file " + key + " is not a private key file of this user";
  for (const auto& c : cases) {
    service.clear();
    if (c.oauth1Prefix) {
      scriptOAuth1(c.oauth1Prefix);
    } else {
      scriptOAuth2(c.authorize, c.redirect);
    }
    // Each call makes a new portal, so the second login cannot use a token held in memory and has
    // to turn to the cache.
    auto login = [&] {
      P<IPortal> made = portal(c.name);
      made->setProperty(102, s(c.redirect));
      return made->login(0);
    };
    // This login must succeed first, as it leaves the token in the cache that the next one reads.
    ASSERT_TRUE(login()) << c.name;
    // The cached token needs the key at the next sign-in.
    ASSERT_EQ(::chmod(key.c_str(), 0644), 0);
    try {
      login();
      ADD_FAILURE() << c.name;
    } catch (const CPortalException& e) {
      // Reaching this handler is right only for a case with a wrapped type; the handler below
      // expects the opposite.
      EXPECT_TRUE(c.wrappedType) << c.name << ": " << e.getType().toStdString();
      EXPECT_EQ(e.getCode(), 103) << c.name;
      EXPECT_EQ(e.getMessage().toStdString(), message) << c.name;
      // The fallback keeps a null type out of the comparison when the check above has already
      // failed.
      EXPECT_EQ(e.getType().toStdString(), c.wrappedType ? c.wrappedType : "") << c.name;
    } catch (const oauth::COAuthException& e) {
      EXPECT_FALSE(c.wrappedType) << c.name;
      EXPECT_EQ(e.getMessage().toStdString(), message) << c.name;
      EXPECT_EQ(e.getType().toStdString(), oauth::OAuthExceptionType) << c.name;
    }
    // The private mode is put back so that the first login of the next case can open the key
    // again.
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
  }
}

// Outer spaces go first; then the leading "jsonFlickrApi(" and one character at the end are cut.
// Text without that wrapper is only trimmed, so an HTML page passes through whole.
TEST(Flickr, StripJsonp) {
  const struct {
    const char* text;
    const char* plain;
  } cases[] = {
      {"  jsonFlickrApi({\"stat\":\"ok\"})  ", "{\"stat\":\"ok\"}"},
      {"jsonFlickrApi({\"stat\":\"ok\"});", "{\"stat\":\"ok\"})"},
      {" {\"stat\":\"ok\"} ", "{\"stat\":\"ok\"}"},
      {"<html>", "<html>"},
  };
  for (const auto& c : cases) EXPECT_EQ(flickr::stripJsonp(s(c.text)).toStdString(), c.plain) << c.text;
}

// Before a sign-in the two calls differ: getPhotosets gives null, while requireClient throws.
TEST_F(Services, FlickrRequestsNeedASignIn) {
  P<IPortal> made = portal("Flickr");
  auto* flickrPortal = veko::castTo<flickr::CPortal>(made.get());
  EXPECT_FALSE(flickrPortal->getPhotosets());
  try {
    flickrPortal->requireClient();
    ADD_FAILURE();
  } catch (const CPortalException& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "not signed in");
  }
}

TEST_F(Services, FlickrReadsAlbumsAndPhotosOnce) {
  P<flickr::CPortal> flickrPortal = signedInFlickr();
  // The album list comes in the jsonFlickrApi wrapper and the photo list as plain JSON; both forms
  // must be read.
  service.script("/services/rest/", {CFakeService::reply(200, R"(jsonFlickrApi({"stat":"ok","photosets":{"photoset":[
      {"id":"a1","title":{"_content":"One"}},{"id":"a 2","title":"plain"},{"id":"a3","title":{"_content":"Three"}}]}}))"),
                                     CFakeService::reply(200, R"({"stat":"ok","photoset":{"photo":[
      {"id":"p1","media":"video"},
      {"id":"p2","media":"photo","farm":3,"url_sq":"https://x/sq.jpg","width_sq":75,"height_sq":"75",
       "url_s":"https://x/s.jpg","width_s":0,"height_s":10,"url_m":"","width_m":500,"height_m":333,
       "datetaken":"2011-05-06 07:08:09"},
      {"id":"p3","media":"photo","datetaken":"2011-05-06 07:08:09","dateupload":"60"}]}})")});
  P<flickr::CPhotosets> sets = flickrPortal->getPhotosets();
  P<veko::IArray> albums = sets->getPhotosets();
  ASSERT_EQ(albums->getCount(), 3);
  auto* second = veko::castTo<flickr::CPhotoset>(albums->getAt(1));
  EXPECT_EQ(second->getId().toStdString(), "a 2");
  // A title counts only as an object with "_content"; the plain string of this album leaves the
  // title null, but the album stays in the list.
  EXPECT_TRUE(second->getTitle().isNull());
  EXPECT_EQ(sets->getPhotosets()->getCount(), 3);
  P<veko::IArray> photos = sets->getPhotos(*second);
  // Three entries give two photos, because p1 is a video.
  ASSERT_EQ(photos->getCount(), 2);
  auto* photo = veko::castTo<flickr::CPhoto>(photos->getAt(0));
  EXPECT_EQ(photo->getId().toStdString(), "p2");
  EXPECT_EQ(photo->getFarm(), 3);
  // Of the three sizes only "sq" remains: "s" has a width of 0 and "m" an empty address. The
  // height "75" given as text is accepted.
  EXPECT_EQ(photo->getThumbnails()->getCount(), 1);
  auto* later = veko::castTo<flickr::CPhoto>(photos->getAt(1));
  // The upload date is seconds given as text, and times count microseconds: "60" becomes
  // 60,000,000. The photo without a date counts as 0, and the equal taken dates play no part.
  EXPECT_EQ(later->getUploadedTime().toTime() - photo->getUploadedTime().toTime(), 60'000'000);
  EXPECT_FALSE(sets->findPhoto(s("a 2"), s("p1")));
  EXPECT_TRUE(sets->findPhoto(s("a 2"), s("p3")));
  // An unknown album gives null and sends no request.
  EXPECT_FALSE(sets->findPhoto(s("nope"), s("p3")));

  auto rest = service.requestsTo("/services/rest/");
  // Two requests serve all the calls above: the repeated album list and the lookups use what was
  // already read.
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_NE(rest[0].path.find("method=flickr.photosets.getList"), std::string::npos);
  EXPECT_NE(rest[0].path.find("oauth_token=AT"), std::string::npos);
  // The space in the album id must travel as %20.
  EXPECT_NE(rest[1].path.find("photoset_id=a%202"), std::string::npos) << rest[1].path;
}

TEST_F(Services, FlickrFailAnswerLogsOut) {
  P<flickr::CPortal> flickrPortal = signedInFlickr();
  // The HTTP status is 200, so the failure can be told only from "stat" in the body.
  service.script("/services/rest/", {CFakeService::reply(200, R"(jsonFlickrApi({"stat":"fail","code":98,"message":"Invalid auth token"}))")});
  P<flickr::CPhotosets> sets = flickrPortal->getPhotosets();
  expectFailure([&] { sets->getPhotosets(); }, 102, "Invalid auth token", "portal.flickr.exception");
  EXPECT_FALSE(flickrPortal->getOAuthClient()->hasToken());
  // The fail answer ended the sign-in, so the second call stops with code 1 before any request,
  // although the sets object is still the same.
  expectFailure([&] { sets->getPhotosets(); }, 1, "not signed in", "portal.flickr.exception");
}

// The message is the answer's body after stripJsonp: the second case loses its spaces and wrapper.
// It also fails although its "stat" is ok, because the status is 500.
TEST_F(Services, FlickrBadAnswers) {
  P<flickr::CPortal> flickrPortal = signedInFlickr();
  const struct {
    int status;
    const char* body;
    const char* message;
  } cases[] = {
      {200, "<html>busy</html>", "<html>busy</html>"},
      {500, " jsonFlickrApi({\"stat\":\"ok\"}) ", "{\"stat\":\"ok\"}"},
      {200, "{\"stat\":\"odd\"}", "{\"stat\":\"odd\"}"},
  };
  for (const auto& c : cases) {
    service.script("/services/rest/", CFakeService::reply(c.status, c.body));
    // Each turn shows its own body as the message, so a failed read is not kept and the next call
    // asks the service again.
    expectFailure([&] { flickrPortal->getPhotosets()->getPhotosets(); }, 102, c.message, "portal.flickr.exception");
  }
  // Unlike an answer with "stat" set to "fail", these answers leave the token in place.
  EXPECT_TRUE(flickrPortal->getOAuthClient()->hasToken());
}

TEST_F(Services, StreamFactoryOpensWebAddressesOnly) {
  CStreamFactoryBaseOAuth factory;
  veko::CURI ftp(s("ftp://h/x"));
  // For a scheme it does not know, the try form gives null where createInStream throws.
  EXPECT_FALSE(factory.tryCreateInStream(ftp, 1));
  try {
    factory.createInStream(ftp, 1);
    ADD_FAILURE();
  } catch (const veko::CException& e) {
    EXPECT_EQ(e.getMessage().toStdString(), "Unknown Uri Scheme: ftp");
  }
  EXPECT_FALSE(factory.tryCreateOutStream(ftp, 0, 2, false));
  veko::CURI web(s(service.url("/file")));
  // Writing is not offered even for a web address; the result is null, not an exception.
  EXPECT_FALSE(factory.createOutStream(web, 0, 2, false));

  service.script("/file", CFakeService::reply(200, "file body"));
  P<veko::IInStream> in = factory.createInStream(web, 1);
  ASSERT_TRUE(in);
  EXPECT_EQ(test::readAll(*in), "file body");

  // A factory without a portal reads the address unsigned, as above. One given a portal that has
  // not signed in throws rather than send an unsigned request.
  P<IPortal> unsigned_ = portal("Flickr");
  CStreamFactoryBaseOAuth withPortal(veko::castTo<IPortalOAuth>(unsigned_.get()));
  EXPECT_THROW(withPortal.createInStream(web, 1), CPortalException);
}

TEST_F(Services, SignedStreamCarriesTheSignature) {
  P<flickr::CPortal> flickrPortal = signedInFlickr();
  service.script("/photo", CFakeService::reply(200, "jpeg"));
  CStreamFactoryBaseOAuth factory(flickrPortal.get());
  // The address already has a query, so signing must add its parameters beside size=b and keep it.
  veko::CURI web(s(service.url("/photo?size=b")));
  P<veko::IInStream> in = factory.createInStream(web, 1);
  EXPECT_EQ(test::readAll(*in), "jpeg");
  auto requests = service.requestsTo("/photo");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].path.find("size=b"), std::string::npos);
  // The signature travels in the query of the request, where the fake service records it as part
  // of the path.
  EXPECT_NE(requests[0].path.find("oauth_signature="), std::string::npos);
}

} // namespace
} // namespace portal
