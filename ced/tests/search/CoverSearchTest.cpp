/*
 * Runs the cover search end to end against a local fake service that hands out a signed script
 * archive and the pictures its script points to. The search text selects the case: the Python
 * module maps it to a picture path, to a refused address or to no hit. Tests then look at the
 * returned image, at the requests the service recorded and at the .cover files left in the
 * temporary folder. SetUp has to script the service before a search starts, because the search
 * first fetches the scripts from it.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <wx/mstream.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "support/WxTestSupport.h"
#include "ced/search/CoverSearch.h"
#include "support/FakeService.h"
#include "support/ScriptArchive.h"
#include "veko/base/CGlobalObjFactory.h"
#include "veko/system/ISystem.h"
#include "veko/uri/IURI.h"

namespace {

// Bitmaps need an initialised wx GUI, so this program registers the GUI environment rather than
// the console one.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

using portal::test::CFakeService;

// The scripts' Discogs module: a hit for "gold" and "nopicture" at paths of
// the fake service, nothing for anything else.
std::string scriptModule(const std::string& base) {
  // The search text is the key into the pictures table. 'refused' returns a hit with an ftp
  // address before the table is consulted, and a text outside the table returns an empty list. The
  // base address is spliced in from C++ because the service's port is known only at run time.
  return "class Portal:\n"
         "    def search(self, text, second):\n"
         "        pictures = {'gold': '/pictures/gold.png?size=large', 'nopicture': '/pictures/none.png',\n"
         "                    'missing': '/pictures/missing.png', 'long': '/pictures/long.' + 'x' * 300}\n"
         "        if text == 'refused':\n"
         "            return [{'title': text, 'image_uri': 'ftp://127.0.0.1/cover.png'}]\n"
         "        if text not in pictures:\n"
         "            return []\n"
         "        return [{'title': text, 'artist': 'A', 'type': 'release', 'thumb_uri': '" + base + "/t.png',\n"
         "                 'image_uri': '" + base + "' + pictures[text]}]\n"
         "\n"
         "def create_portal(name):\n"
         "    return Portal() if name == 'discogs' else None\n";
}

// Encodes a picture of one colour in memory, so a decoded pixel can be compared with known values:
// red is 200 everywhere.
std::string pngOf(int width, int height) {
  wxImage image(width, height);
  image.SetRGB(wxRect(0, 0, width, height), 200, 30, 40);
  wxMemoryOutputStream out;
  EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
  std::string bytes(out.GetSize(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

// The search's own temporary files: other test programs share the folder.
std::set<std::string> filesIn(const std::string& folder) {
  // The error code overload keeps an unreadable folder from throwing; the result is then an empty
  // set.
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.path().extension() == ".cover") names.insert(entry.path().string());
  }
  return names;
}

// The signed scripts on the fake update service, which also serves the pictures.
class CoverSearch : public ::testing::Test {
protected:
  void SetUp() override {
    // Global objects are released before and after a test, so that nothing held there carries over
    // to the next one, whose service may listen on another port.
    veko::CGlobalObjFactory::getGlobal()->releaseAll();
    std::string host = "127.0.0.1:" + std::to_string(service.port);
    ::setenv("BRINDLEX_UPDATE_HOST", host.c_str(), 1);
    portal::test::CScriptsKey key(service.folder.path + "/scripts.pub");
    std::string zip = portal::test::makeScriptsArchive(service.folder.path, "portal.zip", scriptModule(service.url()));
    // The two replies are given in order: first the archive, then the signature over exactly the
    // same bytes. Swapping them, or signing another copy of the archive, would break the check of
    // the scripts.
    service.script("/download", {CFakeService::reply(200, zip), CFakeService::reply(200, key.sign(zip))});
    // Width and height differ, so an image with swapped sides would not pass as 6 by 4.
    service.script("/pictures/gold.png", CFakeService::reply(200, pngOf(6, 4), {{"Content-Type", "image/png"}}));
    service.script("/pictures/none.png", CFakeService::reply(200, "<html>no picture</html>"));
    service.script("/pictures/missing.png", CFakeService::reply(404, "gone"));
    service.script("/pictures/long." + std::string(300, 'x'), CFakeService::reply(200, pngOf(2, 2)));
    tempFolder = veko::getSystem()->getTempFolder()->getPath().toStdString();
  }
  void TearDown() override {
    ::unsetenv("BRINDLEX_UPDATE_HOST");
    ::unsetenv("BRINDLEX_PORTAL_SCRIPTS_KEY");
    ::unsetenv("BRINDLEX_COVER_SEARCH_USER_AGENT");
    veko::CGlobalObjFactory::getGlobal()->releaseAll();
  }

  // What the service was asked, for a failure's message.
  std::string requested() {
    std::string text;
    for (const auto& request : service.requests()) text += " " + request.method + " " + request.path;
    return text.empty() ? " nothing" : text;
  }
  std::vector<portal::test::SRequest> pictureRequests() {
    std::vector<portal::test::SRequest> found;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // it leaves out the requests for the scripts.
    for (const auto& request : service.requests())
      if (request.path.rfind("/pictures/", 0) == 0) found.push_back(request);
    return found;
  }
  // Waits for the worker with a deadline.
  static std::unique_ptr<wxImage> await(std::future<std::unique_ptr<wxImage>> pending) {
    EXPECT_EQ(pending.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // A future gives its result once, which is why it is taken by value; an exception from the
    // worker is rethrown here.
    return pending.get();
  }

  CFakeService service;
  std::string tempFolder;
};

TEST_F(CoverSearch, TheFirstHitsPictureBecomesABitmapOnTheGuiThread) {
  // Comparing the folder before and after finds leftovers of this search without demanding that
  // the folder was empty.
  std::set<std::string> before = filesIn(tempFolder);
  std::unique_ptr<wxImage> image = await(ced::startCoverSearch("gold"));
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->IsOk());
  EXPECT_EQ(image->GetSize(), wxSize(6, 4));
  EXPECT_EQ(image->GetRed(2, 2), 200);
  std::unique_ptr<wxBitmap> bitmap = ced::coverBitmap(*image);
  ASSERT_TRUE(bitmap->IsOk());
  EXPECT_EQ(bitmap->GetSize(), wxSize(6, 4));
  EXPECT_EQ(filesIn(tempFolder), before);
}

TEST_F(CoverSearch, TheDownloadSendsItsHeadersInOrderAndTheUserAgentSetting) {
  ASSERT_TRUE(ced::searchCover("gold"));
  ::setenv("BRINDLEX_COVER_SEARCH_USER_AGENT", "Brindlex-Test/1", 1);
  // The second search runs in the same process with the variable now set, so the setting has to be
  // read per search and not remembered from the first.
  ASSERT_TRUE(ced::searchCover("gold"));
  auto requests = pictureRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/pictures/gold.png?size=large");
  EXPECT_NE(requests[0].header("User-Agent").find("Chrome/32.0.1700.107"), std::string::npos);
  EXPECT_EQ(requests[1].header("User-Agent"), "Brindlex-Test/1");
  std::vector<std::string> order;
  // Headers are walked in the order they were sent and others are skipped, so the three must keep
  // their relative order but need not be adjacent.
  for (const auto& [name, value] : requests[0].headers) {
    if (name == "Cache-Control" || name == "Connection" || name == "DNT") order.push_back(name + "=" + value);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Cache-Control=max-age=0", "Connection=keep-alive", "DNT=1"}));
}

TEST_F(CoverSearch, NoHitDownloadsNothing) {
  EXPECT_FALSE(ced::searchCover("nothing at all"));
  EXPECT_TRUE(pictureRequests().empty());
}

TEST_F(CoverSearch, AFailedDownloadGivesNullAndLeavesNoTemporaryFile) {
  std::set<std::string> before = filesIn(tempFolder);
  EXPECT_FALSE(await(ced::startCoverSearch("missing")));
  // A single request means that the 404 is not tried again.
  EXPECT_EQ(pictureRequests().size(), 1u);
  EXPECT_EQ(filesIn(tempFolder), before);
}

TEST_F(CoverSearch, ABodyThatIsNoPictureGivesAnInvalidPicture) {
  std::set<std::string> before = filesIn(tempFolder);
  // The download succeeds with status 200 and an HTML body. The result is then an image object
  // that is not Ok, unlike the null of a failed download, so callers have to check both.
  std::unique_ptr<wxImage> image = ced::searchCover("nopicture");
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->IsOk());
  EXPECT_FALSE(ced::coverBitmap(*image)->IsOk());
  EXPECT_EQ(filesIn(tempFolder), before);
}

TEST_F(CoverSearch, AnAddressWithALongExtensionStillDownloads) {
  // A temporary name built from the address would pass the file-name limit.
  ASSERT_TRUE(ced::searchCover("long"));
  auto requests = pictureRequests();
  ASSERT_EQ(requests.size(), 1u);
  // The prefix has 15 characters, so the whole path must arrive with 315.
  EXPECT_EQ(requests[0].path.size(), 300u + std::string("/pictures/long.").size());
}

TEST_F(CoverSearch, ErrorsOnTheWayReachTheCallerThroughTheFuture) {
  std::set<std::string> before = filesIn(tempFolder);
  // This call stands outside the throw check: the error must be stored in the future and appear
  // only at get().
  std::future<std::unique_ptr<wxImage>> pending = ced::startCoverSearch("refused");
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_ANY_THROW(pending.get()) << "the service was asked" << requested();
  EXPECT_EQ(filesIn(tempFolder), before);
}

} // namespace
