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
#include "veko/base/CGlobalObjFactory.h"
#include "veko/system/ISystem.h"
#include "veko/uri/IURI.h"

namespace {

const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

using portal::test::CFakeService;

// The scripts' Discogs module: a hit for "gold" and "nopicture" at paths of
// the fake service, nothing for anything else.
std::string scriptModule(const std::string& base) {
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

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string pngOf(int width, int height) {
  wxImage image(width, height);
  image.SetRGB(wxRect(0, 0, width, height), 200, 30, 40);
  wxMemoryOutputStream out;
  EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
  std::string bytes(out.GetSize(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return bytes;
}

std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) names.insert(entry.path().string());
  return names;
}

// The signed scripts on the fake update service, which also serves the pictures.
class CoverSearch : public ::testing::Test {
protected:
  void SetUp() override {
    veko::CGlobalObjFactory::getGlobal()->releaseAll();
    std::string host = "127.0.0.1:" + std::to_string(service.port);
    ::setenv("BRINDLEX_UPDATE_HOST", host.c_str(), 1);
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    std::string keyFile = service.folder.path + "/scripts.pub";
    FILE* out = std::fopen(keyFile.c_str(), "w");
    PEM_write_PUBKEY(out, key);
    std::fclose(out);
    ::setenv("BRINDLEX_PORTAL_SCRIPTS_KEY", keyFile.c_str(), 1);
    std::string zip = makeZip(scriptModule(service.url()));
    service.script("/download", {CFakeService::reply(200, zip), CFakeService::reply(200, sign(key, zip))});
    EVP_PKEY_free(key);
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

  std::string makeZip(const std::string& api) {
    std::string folder = service.folder.path, file = folder + "/portal.zip";
    std::ofstream(folder + "/api.py") << api;
    std::string command = std::string(PORTAL_TEST_PYTHON) +
                          " -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w'); "
                          "z.writestr('brindlex/__init__.py', ''); z.writestr('brindlex/portal/__init__.py', ''); "
                          "z.write(sys.argv[2], 'brindlex/portal/api.py'); z.close()\" " +
                          file + " " + folder + "/api.py";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readFile(file);
  }
  static std::string sign(EVP_PKEY* key, const std::string& data) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t length = 0;
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    std::string out(length, '\0');
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(out.data()), &length,
                   reinterpret_cast<const unsigned char*>(data.data()), data.size());
    EVP_MD_CTX_free(ctx);
    return out;
  }
  std::vector<portal::test::SRequest> pictureRequests() {
    std::vector<portal::test::SRequest> found;
    for (const auto& request : service.requests())
      if (request.path.rfind("/pictures/", 0) == 0) found.push_back(request);
    return found;
  }
  // Waits for the worker with a deadline.
  static std::unique_ptr<wxImage> await(std::future<std::unique_ptr<wxImage>> pending) {
    EXPECT_EQ(pending.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    return pending.get();
  }

  CFakeService service;
  std::string tempFolder;
};

TEST_F(CoverSearch, TheFirstHitsPictureBecomesABitmapOnTheGuiThread) {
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
  ASSERT_TRUE(ced::searchCover("gold"));
  auto requests = pictureRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/pictures/gold.png?size=large");
  EXPECT_NE(requests[0].header("User-Agent").find("Chrome/32.0.1700.107"), std::string::npos);
  EXPECT_EQ(requests[1].header("User-Agent"), "Brindlex-Test/1");
  std::vector<std::string> order;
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
  EXPECT_EQ(pictureRequests().size(), 1u);
  EXPECT_EQ(filesIn(tempFolder), before);
}

TEST_F(CoverSearch, ABodyThatIsNoPictureGivesAnInvalidPicture) {
  std::set<std::string> before = filesIn(tempFolder);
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
  EXPECT_EQ(requests[0].path.size(), 300u + std::string("/pictures/long.").size());
}

TEST_F(CoverSearch, ErrorsOnTheWayReachTheCallerThroughTheFuture) {
  std::set<std::string> before = filesIn(tempFolder);
  std::future<std::unique_ptr<wxImage>> pending = ced::startCoverSearch("refused");
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_ANY_THROW(pending.get());
  EXPECT_EQ(filesIn(tempFolder), before);
}

} // namespace
