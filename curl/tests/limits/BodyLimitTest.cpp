#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "curlpp/CURLException.h"
#include "curlpp/http/CHTTPBaseRequest.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPClient.h"
#include "curlpp/http/CHTTPException.h"
#include "support/TestServer.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/uri/CURI.h"

namespace curltest {

using namespace curlpp;
using namespace curlpp::http;
using veko::P;
using veko::String;

namespace {

P<veko::IURI> at(const std::string& path) {
  return veko::CURI::create(String::fromUTF8(CTestServer::get().url(path)));
}

P<IHTTPClient> newClient() {
  P<IHTTPClient> client;
  createHttpClient(client);
  return client;
}

// The most memory this process has held so far, in bytes.
int64_t peakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  }
  ADD_FAILURE() << "no VmHWM line";
  return 0;
}

std::string messageOfExecute(IHTTPClient& client, const std::string& path) {
  try {
    client.execute(veko::makeP<CHTTPGetRequest>(*at(path)).get());
  } catch (const veko::CException& e) {
    return e.getMessage().toStdString();
  }
  ADD_FAILURE() << path << " ended without an error";
  return {};
}

} // namespace

TEST(BodyLimit, EndlessBodiesEndAtTheCapWithItsError) {
  constexpr int64_t Cap = 8 << 20;
  // A first run at a small cap: the pages of code and static data that a
  // transfer touches first then count before the measurement, not in it.
  for (const char* path : {"/endless", "/endless-chunked"}) {
    P<IHTTPClient> client = newClient();
    client->setMaxBodySize(1 << 20);
    EXPECT_NE(messageOfExecute(*client, path).find("1048576 bytes"), std::string::npos) << path;
  }
  for (const char* path : {"/endless", "/endless-chunked"}) {
    SCOPED_TRACE(path);
    P<IHTTPClient> client = newClient();
    client->setMaxBodySize(Cap);
    int64_t before = peakResidentBytes();
    std::string message = messageOfExecute(*client, path);
    EXPECT_NE(message.find("8388608 bytes"), std::string::npos) << message;
    // The block never grows past the cap; the smaller blocks it grew from
    // add up to about the cap again (and stay resident for a while under the
    // address sanitizer).
    EXPECT_LT(peakResidentBytes() - before, 3 * Cap);
    EXPECT_EQ(client->execute(veko::makeP<CHTTPGetRequest>(*at("/final")).get())->getHeader()->getStatusCode(), 200)
        << "reusable after the limit";
  }
}

TEST(BodyLimit, DefaultCapAndBodiesOfExactlyTheCap) {
  P<IHTTPClient> client = newClient();
  std::string message = messageOfExecute(*client, "/endless");
  EXPECT_NE(message.find(std::to_string(CHTTPResponse::DefaultMaxBodyBytes) + " bytes"), std::string::npos) << message;

  client->setMaxBodySize(1000);
  P<IHTTPResponse> exact = client->execute(veko::makeP<CHTTPGetRequest>(*at("/bytes?n=1000")).get());
  EXPECT_EQ(exact->getBodyText().getLength(), 1000);
  EXPECT_NE(messageOfExecute(*client, "/bytes?n=1001").find("1000 bytes"), std::string::npos);
}

TEST(BodyLimit, ABodyStreamOfTheCallerIsNotCapped) {
  P<IHTTPClient> client = newClient();
  client->setMaxBodySize(1000);
  P<veko::IIOStream> sink = veko::CMemoryIOStream::create();
  P<CHTTPResponse> response = veko::makeP<CHTTPResponse>(sink.get());
  EXPECT_EQ(client->perform(veko::makeP<CHTTPGetRequest>(*at("/bytes?n=5000")).get(), response.get()), 200);
  EXPECT_EQ(sink->getSize(), 5000);
}

TEST(RedirectLimit, TheErrorTellsOfTheRedirectsAfterAnEarlierFailure) {
  P<IHTTPClient> client = newClient();
  // An earlier failure of the same client must not lend its text.
  EXPECT_FALSE(messageOfExecute(*client, "/to-ftp").empty());
  std::string message = messageOfExecute(*client, "/loop");
  EXPECT_NE(message.find("redirects"), std::string::npos) << message;
  EXPECT_EQ(message.find("ftp"), std::string::npos) << message;
}

} // namespace curltest
