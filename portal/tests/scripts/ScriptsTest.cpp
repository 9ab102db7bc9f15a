/*
 * Checks how portal scripts are downloaded, verified, imported and then searched through the
 * Discogs portal. The fixture points both update hosts at a fake service, zips a small Python
 * module and signs it; a test queues the archive and its signature with serve(), calls the portal
 * manager or runs a search, and compares the result with the requests the service recorded. A
 * search starts the download itself, so replies and server choice must be in place before it.
 * Global objects are released before and after each test.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <iterator>

#include "portal/CPortalManager.h"
#include "portal/discogs/CPortal.h"
#include "support/FakeService.h"
#include "support/ScriptArchive.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/base/Cast.h"
#include "veko/log/ILogManager.h"

namespace portal {
namespace {

using test::CFakeService;
using veko::P;
using veko::String;

String s(const std::string& text) { return String::fromUTF8(text); }

// Keeps the lines logged under one component.
class CRecordingLog : public veko::CObject, public virtual veko::ILog {
public:
  void setFormat(const String&, const String&) override {}
  void setLevel(veko::LogLevel) override {}
  veko::LogLevel getLevel() override { return veko::LogLevel{}; }
  // A kept line is the level's number, the component and the text, parted by spaces; the last
  // argument is dropped.
  void log(veko::LogLevel level, const String& component, const String& text, int64_t) override {
    lines.push_back(std::to_string(static_cast<int>(level)) + " " + component.toStdString() + " " + text.toStdString());
  }
  std::vector<std::string> lines;
};

// The list has four entries: a full hit, a plain string, a dict without a title whose artist is a
// number, and a hit that joins both texts, so "abba" and "gold" give "abba|gold". The texts
// "raise" and "none" select the two ways of giving no list.
const char* ScriptModule = R"(
class Portal:
    def search(self, text, second):
        if text == "raise":
            raise ValueError("scripts failed")
        if text == "none":
            return None
        return [{"title": "T", "artist": "A", "type": "release", "thumb_uri": "https://i.test/t.jpg",
                 "image_uri": "https://i.test/i.jpg"}, "not a hit", {"artist": 5}, {"title": text + "|" + second}]

def create_portal(name):
    return Portal() if name == "discogs" else None
)";

// A zipped module and its signature by a key the test makes; the update
// service on the fake HTTPS service.
class Scripts : public ::testing::Test {
protected:
  void SetUp() override {
    veko::CGlobalObjFactory::getGlobal()->releaseAll();
    // Both settings lead to the same port under different names, so the Host header of a request
    // tells which of the two servers was chosen.
    std::string host = "127.0.0.1:" + std::to_string(service.port);
    ::setenv("BRINDLEX_UPDATE_HOST", host.c_str(), 1);
    ::setenv("BRINDLEX_UPDATE_TEST_HOST", ("localhost:" + std::to_string(service.port)).c_str(), 1);
    zip = makeZip("portal.zip", ScriptModule);
    portal::test::CScriptsKey key(service.folder.path + "/scripts.pub");
    signature = key.sign(zip);
  }
  void TearDown() override {
    for (const char* name : {"BRINDLEX_UPDATE_HOST", "BRINDLEX_UPDATE_TEST_HOST", "BRINDLEX_PORTAL_SCRIPTS_KEY"}) {
      ::unsetenv(name);
    }
    veko::CGlobalObjFactory::getGlobal()->releaseAll();
  }

  std::string makeZip(const std::string& name, const std::string& api) {
    return portal::test::makeScriptsArchive(service.folder.path, name, api);
  }
  // The replies are used in order, so the archive must be asked for first and its signature
  // second.
  void serve(const std::string& archive, const std::string& archiveSignature) {
    service.script("/download", {CFakeService::reply(200, archive), CFakeService::reply(200, archiveSignature)});
  }
  // The portal as callers see it, through its interface.
  P<discogs::IDiscogs> discogsPortal() {
    // The name is given in capitals, but the module answers only to "discogs", so hits also show
    // that the scripts receive the lower-case name.
    P<IPortal> made = getPortalManager()->createPortal(s("DISCOGS"));
    // The cast works on a bare pointer; made keeps the portal alive until the returned P holds it.
    return P<discogs::IDiscogs>(veko::castTo<discogs::IDiscogs>(made.get()));
  }
  // The text goes into term 2 and the second text into term 1, because the scripts receive term 2
  // first. An empty second text is not set at all, which leaves term 1 as the new query made it.
  P<discogs::ISearchResult> search(const char* text, const char* second = "") {
    P<discogs::IDiscogs> portal = discogsPortal();
    P<discogs::ISearch> query = portal->createSearch();
    query->setTerm2(s(text));
    if (*second) query->setTerm1(s(second));
    return portal->search(query.get());
  }

  CFakeService service;
  std::string zip, signature;
};

// The first call costs two requests, archive and signature. The second call succeeds with the
// count still at 2, so it downloads nothing.
TEST_F(Scripts, SignedArchiveJoinsThePathOnce) {
  serve(zip, signature);
  ASSERT_TRUE(getPortalManager()->ensurePortalScripts(false));
  auto requests = service.requestsTo("/download");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].body.find("name=\"data\"\r\n\r\n{\"productnumber\":\"\",\"filename\":\"portal.zip\"}"),
            std::string::npos)
      << requests[0].body;
  EXPECT_NE(requests[1].body.find("\"filename\":\"portal.zip.sig\""), std::string::npos);
  EXPECT_EQ(requests[0].header("Host"), "127.0.0.1:" + std::to_string(service.port));
  EXPECT_TRUE(getPortalManager()->ensurePortalScripts(false));
  EXPECT_EQ(service.requestsTo("/download").size(), 2u);
}

// Each call stops at the refused archive without asking for a signature, so two calls make two
// requests. The failure is not remembered as final.
TEST_F(Scripts, RefusedDownloadIsTriedAgain) {
  service.script("/download", CFakeService::reply(404, "no"));
  EXPECT_FALSE(getPortalManager()->ensurePortalScripts(false));
  EXPECT_FALSE(getPortalManager()->ensurePortalScripts(false));
  EXPECT_EQ(service.requestsTo("/download").size(), 2u);
  // Without scripts a search still gives a result object, with no hits in it; a failed import
  // gives null instead.
  P<discogs::ISearchResult> none = search("x");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->getCount(), 0);
}

TEST_F(Scripts, BadSignatureAddsNothing) {
  std::string forged = signature;
  // One flipped bit keeps the signature's length, so only the check of its content can refuse it.
  forged[0] = static_cast<char>(forged[0] ^ 1);
  serve(zip, forged);
  EXPECT_FALSE(getPortalManager()->ensurePortalScripts(false));
  // Here the signature is genuine but belongs to the bytes of another archive.
  std::string other = makeZip("other.zip", "def create_portal(name): return None\n");
  serve(other, signature);
  EXPECT_FALSE(getPortalManager()->ensurePortalScripts(false));
  ::unsetenv("BRINDLEX_PORTAL_SCRIPTS_KEY");
  // This same pair is accepted in the first test. Only the key setting is gone, so a missing key
  // means refusal, not a skipped check.
  serve(zip, signature);
  EXPECT_FALSE(getPortalManager()->ensurePortalScripts(false));
}

TEST_F(Scripts, TestServerIsAskedWhenChosen) {
  serve(zip, signature);
  P<discogs::IDiscogs> portal = discogsPortal();
  ASSERT_TRUE(portal);
  portal->useTestServer();
  P<discogs::ISearch> query = portal->createSearch();
  query->setTerm2(s("abc"));
  ASSERT_TRUE(portal->search(query.get()));
  // The first recorded request already names localhost, so making the portal had not asked the
  // ordinary host before the choice.
  auto requests = service.requestsTo("/download");
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].header("Host"), "localhost:" + std::to_string(service.port));
}

TEST_F(Scripts, DiscogsHitsAreTheDicts) {
  serve(zip, signature);
  P<discogs::ISearchResult> result = search("abba", "gold");
  ASSERT_TRUE(result);
  // Four entries give three hits: the plain string is left out, while the faulty dict keeps its
  // place.
  ASSERT_EQ(result->getCount(), 3);
  P<discogs::ISearchResultItem> first = result->getItem(0);
  EXPECT_EQ(first->getTitle().toStdString(), "T");
  EXPECT_EQ(first->getType().toStdString(), "release");
  EXPECT_EQ(first->getImageUri()->toString().toStdString(), "https://i.test/i.jpg");
  // This dict has no title and a number for its artist; both read as "Error", and the absent thumb
  // address is an empty URI, not null.
  P<discogs::ISearchResultItem> second = result->getItem(1);
  EXPECT_EQ(second->getTitle().toStdString(), "Error");
  EXPECT_EQ(second->getArtist().toStdString(), "Error");
  EXPECT_TRUE(second->getThumbUri()->isEmpty());
  for (int32_t i = 0; i < 3; ++i) {
    P<veko::IArray> entries = result->getItem(i)->getEntries();
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->getCount(), 0);
  }
  EXPECT_EQ(result->getItem(2)->getTitle().toStdString(), "abba|gold");
  // Valid indexes are 0 to 2; one past the end gives null.
  EXPECT_FALSE(result->getItem(3));
  for (const char* empty : {"raise", "none"}) {
    P<discogs::ISearchResult> nothing = search(empty);
    ASSERT_TRUE(nothing) << empty;
    EXPECT_EQ(nothing->getCount(), 0) << empty;
  }
}

TEST_F(Scripts, ANewQueryHasEmptyTermsAndANullQueryFindsNothing) {
  serve(zip, signature);
  P<discogs::IDiscogs> portal = discogsPortal();
  ASSERT_TRUE(portal);
  P<discogs::ISearch> query = portal->createSearch();
  EXPECT_EQ(query->getTerm1().toStdString(), "");
  EXPECT_EQ(query->getTerm2().toStdString(), "");
  // The new term is an empty string and not a null one, which the two comparisons above could not
  // tell apart.
  EXPECT_FALSE(query->getTerm2().isNull());
  EXPECT_FALSE(portal->search(nullptr));
  // Only term 2 set: the scripts get it and an empty second text.
  query->setTerm2(s("x"));
  P<discogs::ISearchResult> result = portal->search(query.get());
  ASSERT_TRUE(result);
  ASSERT_EQ(result->getCount(), 3);
  EXPECT_EQ(result->getItem(2)->getTitle().toStdString(), "x|");
  EXPECT_FALSE(result->getItem(-1));
}

TEST_F(Scripts, ImportFailureIsLoggedAndGivesNull) {
  std::string broken = makeZip("broken.zip", "raise ImportError('broken scripts')\n");
  portal::test::CScriptsKey key(service.folder.path + "/broken.pub");
  // The archive carries a matching signature from a second key, so that the failure comes from the
  // import and not from the signature check.
  serve(broken, key.sign(broken));
  auto log = veko::makeP<CRecordingLog>();
  veko::getLogManager()->addLog(s("portal.discogs.exception"), log);
  EXPECT_FALSE(search("x"));
  // The log is taken off before the assertion on its size, since a failed ASSERT leaves the test
  // at once and would leave the log added.
  veko::getLogManager()->removeLog(s("portal.discogs.exception"), log.get());
  ASSERT_EQ(log->lines.size(), 1u);
  EXPECT_NE(log->lines[0].find("could not import module: brindlex.portal.api"), std::string::npos) << log->lines[0];
}

} // namespace
} // namespace portal
