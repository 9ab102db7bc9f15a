/*
 * Runs the Youtube, Dailymotion and Picasa uploads against the fake service and checks both sides:
 * what the portal returns or throws, and the exact requests that reached the service. A case signs
 * in through a scripted redirect, scripts the upload's routes in the order the portal will use
 * them, uploads, and reads the requests back. The failure cases break one step at a time and
 * compare the error's code, message and type. Successful uploads also check that the token stays
 * out of the addresses.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "portal/dailymotion/IDailymotion.h"
#include "portal/picasa/IPicasa.h"
#include "portal/picasa/Upload.h"
#include "veko/streams/CStringInStream.h"
#include "portal/youtube/CYoutube.h"
#include "portal/youtube/IYoutube.h"
#include "support/ServiceFixture.h"
#include "veko/containers/CArray.h"

namespace portal {
namespace {

using test::CFakeService;
using test::s;
using veko::P;

// Records each event's kind and text at the same index of the two lists and returns answer to the
// sender.
class CProgress : public veko::CObject, public virtual IPortalListener {
public:
  bool onPortalEvent(P<ICallbackData> data) override {
    kinds.push_back(data->getKind());
    texts.push_back(data->getText().toStdString());
    return answer;
  }
  std::vector<int32_t> kinds;
  std::vector<std::string> texts;
  bool answer = true;
};

class Uploads : public test::CServiceFixture {
protected:
  // The base SetUp comes first, since it empties the service and sets the shared hosts. The two
  // Youtube variables are not in HostSettings, so this class sets and removes them itself.
  void SetUp() override {
    CServiceFixture::SetUp();
    ::setenv("BRINDLEX_YOUTUBE_API_HOST", ("127.0.0.1:" + std::to_string(service.port)).c_str(), 1);
    ::setenv("BRINDLEX_YOUTUBE_WEB_HOST", "watch.test", 1);
    filePath = config.path + "/clip.mp4";
    // The size matters: the Youtube case expects 300000 both in the length header and as the size
    // of the sent body.
    std::ofstream(filePath, std::ios::binary) << std::string(300000, 'v');
    file = veko::CURI::create(s("file://" + filePath));
  }
  void TearDown() override {
    ::unsetenv("BRINDLEX_YOUTUBE_API_HOST");
    ::unsetenv("BRINDLEX_YOUTUBE_WEB_HOST");
    CServiceFixture::TearDown();
  }
  // The manager's portal, signed in and seen through its service interface.
  template <class Portal>
  P<Portal> signedIn(const char* name, const std::string& authorizePath) {
    // The redirect leads to the same page that SetUp puts in BRINDLEX_OAUTH_REDIRECT_PAGE.
    scriptOAuth2(authorizePath, service.url("/success.php"));
    P<IPortal> made = portal(name);
    EXPECT_TRUE(made->login(0));
    // A portal without the requested interface gives a null pointer, reported with the portal's
    // name.
    P<Portal> typed(veko::castTo<Portal>(made.get()));
    EXPECT_TRUE(typed) << name;
    return typed;
  }
  // The recorded path includes the query, so a token passed as a parameter is found. The sign-in's
  // own redirect does not trip this, because its token sits in the fragment, which is not sent.
  static void expectNoTokenInAddresses(const std::vector<test::SRequest>& requests) {
    for (const auto& request : requests) EXPECT_EQ(request.path.find("TOKEN"), std::string::npos) << request.path;
  }

  std::string filePath;
  P<veko::IURI> file;
};

TEST(YoutubeMetadata, TitleDescriptionTagsAndPublicStatus) {
  P<veko::IArray> tags = veko::CArray::create(2);
  tags->add(s("a").get());
  tags->add(s("b").get());
  // The whole text is compared, so the order of the keys counts as well as their values.
  EXPECT_EQ(youtube::videoMetadata(s("T"), s("D"), tags.get()),
            R"({"snippet":{"title":"T","description":"D","tags":["a","b"]},"status":{"privacyStatus":"public"}})");
  // Quotes are escaped while é stays as its two UTF-8 bytes, and null tags give an empty list
  // instead of a missing key.
  EXPECT_EQ(youtube::videoMetadata(s("say \"hi\" \xC3\xA9"), s(""), nullptr),
            "{\"snippet\":{\"title\":\"say \\\"hi\\\" \xC3\xA9\",\"description\":\"\",\"tags\":[]},"
            "\"status\":{\"privacyStatus\":\"public\"}}");
}

TEST_F(Uploads, YoutubeUploadsInOnePut) {
  auto tube = signedIn<youtube::IYoutube>("youtube", "/o/oauth2/auth");
  auto progress = veko::makeP<CProgress>();
  tube->addListener(progress.get());
  // The first request carries only the metadata; its Location header names the session address
  // that receives the file.
  service.script("/upload/youtube/v3/videos",
                 CFakeService::reply(200, "", {{"Location", service.url("/session/1")}}));
  // The space in the id shows that it is encoded in the watch address: "vid 1" becomes vid%201.
  service.script("/session/1", CFakeService::reply(200, R"({"id":"vid 1"})", {{"Content-Type", "application/json"}}));
  P<veko::IArray> tags = veko::CArray::create(2);
  tags->add(s("a").get());
  tags->add(s("b").get());
  P<youtube::IVideo> video = tube->uploadVideo(*file, s("T"), s("D"), tags.get());
  ASSERT_TRUE(video);
  // The watch page on the service's web host.
  EXPECT_EQ(video->getUri()->toString().toStdString(), "https://watch.test/watch?v=vid%201");

  auto starts = service.requestsTo("/upload/youtube/v3/videos");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].method, "POST");
  EXPECT_EQ(starts[0].body,
            R"({"snippet":{"title":"T","description":"D","tags":["a","b"]},"status":{"privacyStatus":"public"}})");
  EXPECT_EQ(starts[0].header("Authorization"), "Bearer TOKEN");
  // The file's size is announced in the first request, before any of its bytes are sent.
  EXPECT_EQ(starts[0].header("X-Upload-Content-Length"), "300000");
  EXPECT_EQ(starts[0].header("X-Upload-Content-Type"), "application/octet-stream");
  EXPECT_EQ(starts[0].header("Content-Type"), "application/json");
  auto puts = service.requestsTo("/session/1");
  // One request with all 300000 bytes shows that the file is not sent in pieces.
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].method, "PUT");
  EXPECT_EQ(puts[0].body.size(), 300000u);
  EXPECT_EQ(puts[0].header("Authorization"), "Bearer TOKEN");
  expectNoTokenInAddresses(service.requests());
  // At least one event of kind 2 must arrive; other kinds may come too, in any number.
  EXPECT_NE(std::find(progress->kinds.begin(), progress->kinds.end(), 2), progress->kinds.end());
  tube->removeListener(progress.get());
}

TEST_F(Uploads, YoutubeRefusals) {
  auto tube = signedIn<youtube::IYoutube>("youtube", "/o/oauth2/auth");
  service.script("/upload/youtube/v3/videos", CFakeService::reply(401, "denied"));
  // The code is the HTTP status, and the reply's body follows the word "response" with no space:
  // "response" and "denied" give "responsedenied".
  expectFailure([&] { tube->uploadVideo(*file, s("T"), s("D"), nullptr); }, 401,
                "could not initialize video upload: responsedenied", "portal.youtube.exception");
  // The start succeeds this time, so the failure comes from sending the file.
  service.script("/upload/youtube/v3/videos", CFakeService::reply(200, "", {{"Location", service.url("/session/2")}}));
  service.script("/session/2", CFakeService::reply(403, "quota"));
  expectFailure([&] { tube->uploadVideo(*file, s("T"), s("D"), nullptr); }, 403,
                "could not upload video: responsequota", "portal.youtube.exception");
  // A successful answer without an id gives a null video and no exception.
  service.script("/session/2", CFakeService::reply(200, "{}", {{"Content-Type", "application/json"}}));
  EXPECT_FALSE(tube->uploadVideo(*file, s("T"), s("D"), nullptr));
}

TEST_F(Uploads, UploadsNeedASignIn) {
  P<IPortal> made = portal("youtube");
  // A plain pointer into the portal, which made keeps alive.
  auto* tube = veko::castTo<youtube::IYoutube>(made.get());
  ASSERT_TRUE(tube);
  // The portal was asked for as "youtube" but reports its own spelling.
  EXPECT_EQ(made->getName().toStdString(), "Youtube");
  expectFailure([&] { tube->uploadVideo(*file, s("T"), s("D"), nullptr); }, 1, "not signed in",
                "portal.youtube.exception");
  // The refusal comes before any traffic: not even a sign-in request has reached the service.
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(Uploads, DailymotionAsksPostsAndCreates) {
  auto daily = signedIn<dailymotion::IDailymotion>("dailymotion", "/oauth/authorize");
  auto progress = veko::makeP<CProgress>();
  daily->addListener(progress.get());
  // Three steps, each fed by the one before: ask for an upload address, post the file there, then
  // create the video from the url in that answer.
  service.script("/file/upload", CFakeService::reply(200, "{\"upload_url\":\"" + service.url("/up") + "\"}"));
  // The space, '?' and '=' in this url make its encoding visible in the final request.
  service.script("/up", CFakeService::reply(200, R"({"url":"https://files.test/f 1?a=b"})"));
  service.script("/me/videos", CFakeService::reply(200, R"({"id":"x"})"));
  daily->uploadVideo(*file, s("My clip \xC3\xA9"), s(""));

  auto posted = service.requestsTo("/up");
  ASSERT_EQ(posted.size(), 1u);
  // The posted file name comes from the title, not from clip.mp4, and is percent-encoded: é
  // becomes %C3%A9.
  EXPECT_NE(posted[0].body.find("filename=\"My%20clip%20%C3%A9\""), std::string::npos) << posted[0].body.substr(0, 300);
  EXPECT_EQ(posted[0].header("Authorization"), "Bearer TOKEN");
  auto created = service.requestsTo("/me/videos");
  ASSERT_EQ(created.size(), 1u);
  // The url is encoded whole, including ':' and '/', and a space becomes %20, not '+'. The empty
  // description leaves no field in the form.
  EXPECT_EQ(created[0].body, "url=https%3A%2F%2Ffiles.test%2Ff%201%3Fa%3Db&channel=shortfilms&title=My%20clip%20%C3%A9&published=1");
  EXPECT_EQ(created[0].header("Authorization"), "Bearer TOKEN");
  expectNoTokenInAddresses(service.requests());
  EXPECT_NE(std::find(progress->kinds.begin(), progress->kinds.end(), 2), progress->kinds.end());
  daily->removeListener(progress.get());
}

TEST_F(Uploads, DailymotionFailures) {
  auto daily = signedIn<dailymotion::IDailymotion>("dailymotion", "/oauth/authorize");
  // The answer lacks upload_url, so the error carries status 200: the request itself succeeded.
  // With no address to post to, nothing may reach /up.
  service.script("/file/upload", CFakeService::reply(200, "{}"));
  expectFailure([&] { daily->uploadVideo(*file, s("T"), s("D")); }, 200,
                "Failed to get upload url: 'Failed to get upload url'", "portal.dailymotion.exception");
  EXPECT_TRUE(service.requestsTo("/up").empty());
  service.script("/file/upload", CFakeService::reply(200, "{\"upload_url\":\"" + service.url("/up") + "\"}"));
  service.script("/up", CFakeService::reply(200, R"({"url":"https://files.test/f"})"));
  // Only the last step fails here. The outer message is the same as above; the quoted part and the
  // code tell the two failures apart.
  service.script("/me/videos", CFakeService::reply(500, "broken"));
  expectFailure([&] { daily->uploadVideo(*file, s("T"), s("D")); }, 500,
                "Failed to get upload url: 'Failed to create the video'", "portal.dailymotion.exception");
}

TEST_F(Uploads, PicasaPostsTheEntryAndTheMedia) {
  // This sign-in returns to a page of its own, so property 102 must name the same address as the
  // scripted redirect.
  scriptOAuth2("/o/oauth2/auth", service.url("/picasa-done"));
  P<IPortal> made = portal("Picasa");
  made->setProperty(102, s(service.url("/picasa-done")));
  ASSERT_TRUE(made->login(0));
  auto* picasaPortal = veko::castTo<picasa::IPicasa>(made.get());
  ASSERT_TRUE(picasaPortal);
  auto progress = veko::makeP<CProgress>();
  made->addListener(progress.get());
  // The slash of album id "5/6" must be encoded as %2F, or the path would gain another segment.
  std::string album = "/data/feed/api/user/default/albumid/5%2F6";
  // 1300000000123 ms after 1970; the photo keeps milliseconds since 1900.
  service.script(album, CFakeService::reply(201, "<?xml version=\"1.0\"?><entry><gphoto:id>77</gphoto:id>"
                                                 "<gphoto:timestamp>1300000000123</gphoto:timestamp></entry>",
                                            {{"Content-Type", "application/atom+xml"}}));
  P<veko::IInStream> data = veko::createStringInStream("PNGDATA");
  // The empty third argument is the title, so the photo takes the file name x.png as its name; the
  // later upload with "Title" shows the other case.
  P<picasa::IPhoto> photo = picasaPortal->uploadPhoto(data, s("x.png"), s(""), s("a & b"), s("5/6"));
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->getId().toStdString(), "77");
  EXPECT_EQ(photo->getName().toStdString(), "x.png");
  // 2208988800 is the number of seconds from 1900 to 1970, so the result is 3508988800000. The
  // timestamp's last 123 ms are missing from it: the time is kept in whole seconds.
  const int64_t ms1900 = (1300000000LL + 2208988800LL) * 1000;
  EXPECT_EQ(photo->getCreatedTime(), ms1900);
  EXPECT_EQ(photo->getUpdatedTime(), ms1900);
  auto posts = service.requestsTo(album);
  ASSERT_EQ(posts.size(), 1u);
  std::string type = posts[0].header("Content-Type");
  ASSERT_EQ(type.rfind("multipart/related; boundary=\"", 0), 0u) << type;
  // The prefix up to and including the opening quote has 29 characters; taking 30 off the length
  // also drops the closing quote.
  std::string boundary = type.substr(29, type.size() - 30);
  EXPECT_EQ(boundary.size(), 32u);
  // The expected body is built with the upload's own helpers. This checks the values passed to
  // them, the image/png type for x.png and the order of the parts, but not the wording of the head
  // and tail.
  EXPECT_EQ(posts[0].body, picasa::uploadHead("x.png", "a & b", boundary, "image/png") + "PNGDATA" +
                               picasa::uploadTail(boundary));
  EXPECT_EQ(posts[0].header("Authorization"), "Bearer TOKEN");
  expectNoTokenInAddresses(service.requests());
  // The upload's progress names the file.
  ASSERT_FALSE(progress->texts.empty());
  for (const std::string& text : progress->texts) EXPECT_EQ(text, "x.png");

  // A timestamp that is no number is the start of 1970.
  service.script(album, CFakeService::reply(201, "<?xml version=\"1.0\"?><entry><gphoto:id>78</gphoto:id>"
                                                 "<gphoto:timestamp>soon</gphoto:timestamp></entry>"));
  photo = picasaPortal->uploadPhoto(veko::createStringInStream("x"), s("y.png"), s("Title"), s(""), s("5/6"));
  EXPECT_EQ(photo->getName().toStdString(), "Title");
  // Zero seconds after 1970, counted from 1900.
  EXPECT_EQ(photo->getCreatedTime(), 2208988800LL * 1000);

  // Each row is a service answer followed by the error it must cause. A refused request gives code
  // 102 with the status inside the message, where the album id appears unencoded; a 201 with an
  // unusable body gives code 4 and type Picasa.
  const struct {
    int status;
    std::string body;
    int code;
    const char* message;
    const char* type;
  } failures[] = {
      {403, "no", 102, "Request perform failed: albumid/5/6 Statuscode: 403 Result: no", "portal.exception"},
      {201, "not xml", 4, "result document is null", "Picasa"},
      {201, "<?xml version=\"1.0\"?><entry><gphoto:timestamp>1</gphoto:timestamp></entry>", 4,
       "could not fetch id for new photo", "Picasa"},
      {201, "<?xml version=\"1.0\"?><entry><gphoto:id>1</gphoto:id></entry>", 4,
       "could not fetch timestamp for new photo", "Picasa"},
  };
  for (const auto& f : failures) {
    service.script(album, CFakeService::reply(f.status, f.body));
    // Every row gets a new stream, since an upload reads its stream to the end.
    expectFailure([&] { picasaPortal->uploadPhoto(veko::createStringInStream("x"), s("x.png"), s("t"), s(""), s("5/6")); },
                  f.code, f.message, f.type);
  }

  // An album is made without listening: its post tells the listeners nothing.
  progress->texts.clear();
  service.script("/data/feed/api/user/default/",
                 CFakeService::reply(201, "<?xml version=\"1.0\"?><entry><gphoto:id>9</gphoto:id><title>Trip</title>"
                                          "<published>2011-03-13T07:06:40.000Z</published></entry>"));
  P<picasa::IAlbum> created = picasaPortal->createAlbum(s("Trip"), s("summary"));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->getId().toStdString(), "9");
  // The album's address is built from its id alone and has no host.
  EXPECT_EQ(created->getUri()->toString().toStdString(), "/albumid/9");
  // The listener is still attached at this point, so an empty list means that nothing was told,
  // not that nobody listened.
  EXPECT_TRUE(progress->texts.empty());
  made->removeListener(progress.get());
}

} // namespace
} // namespace portal
