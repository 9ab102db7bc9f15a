/*
 * Runs the curl download classes against the test server: a GET that collects text, a download
 * that reports to a listener, and an input stream that is read while its transfer runs on another
 * thread. Tests build their URLs with at(), and the stream tests wait through waitUntil() or
 * waitForData(), whose deadlines turn a missing event into a failed check. The last test calls the
 * escaping and error helpers directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "curl/CCurlError.h"
#include "curl/CHttpDownload.h"
#include "curl/CHttpInStream.h"
#include "curl/Escape.h"
#include "support/TestServer.h"
#include "veko/uri/CURI.h"

namespace curltest {

using veko::P;
using veko::String;

namespace {

String s(const std::string& text) { return String::fromUTF8(text); }
std::string str(const String& text) { return text.toStdString(); }
P<veko::IURI> at(const std::string& path) { return veko::CURI::create(s(CTestServer::get().url(path))); }

// Keeps the last reported total and the sum of the delivered lengths, so a test can compare the
// two. Setting answer to false asks the download to stop at the next delivery.
class CTotals : public veko::CObject, public virtual curl::IDownloadListener {
public:
  bool onDownloadData(const uint8_t*, int32_t length, int64_t, int64_t t, double) override {
    total = t;
    bytes += length;
    return answer;
  }
  int64_t total = 0;
  int64_t bytes = 0;
  bool answer = true;
};

// Polls about once a millisecond. The condition is tested before the deadline, so one that already
// holds succeeds without sleeping.
template <class Condition>
bool waitUntil(Condition&& condition, int timeoutMs = 30000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Everything the stream delivers, waiting for it with a deadline.
std::string readAll(curl::CHttpInStream& in) {
  std::string out;
  std::vector<char> buffer(65536);
  // isEOF() throws once a failed download is drained, so a failure leaves here as an exception. If
  // the wait runs out instead, the text so far is returned and the caller's size check has to
  // notice the gap.
  while (in.waitForData(30000) && !in.isEOF()) {
    int32_t n = in.readSome(buffer.data(), static_cast<int32_t>(buffer.size()));
    out.append(buffer.data(), static_cast<size_t>(n));
  }
  return out;
}

} // namespace

TEST(HttpGet, CollectsTextCodeAndFields) {
  P<curl::CHttpGet> get = veko::makeP<curl::CHttpGet>(*at("/final"));
  get->perform();
  EXPECT_EQ(get->getResponseCode(), 200);
  EXPECT_EQ(str(get->getResponse()), "final");
  EXPECT_EQ(str(get->getResponseHeader(s("content-length"))), "5");
  EXPECT_EQ(str(get->getResponseHeader(s("X-None"))), "");
}

TEST(HttpGet, AnEndlessBodyEndsAtTheLimit) {
  const struct {
    const char* path;
    int64_t limit;
  } cases[] = {{"/bytes?n=1001", 1000}, {"/endless", 1 << 20}, {"/endless-chunked", 1 << 20}};
  // The first case is one byte over its limit. The other two never end by themselves, and their
  // error must name 1 << 20 as "1048576 bytes".
  for (const auto& c : cases) {
    P<curl::CHttpGet> get = veko::makeP<curl::CHttpGet>(*at(c.path));
    get->setMaxBodySize(c.limit);
    try {
      get->perform();
      ADD_FAILURE() << c.path << " ended without an error";
    } catch (const veko::CException& e) {
      EXPECT_NE(str(e.getMessage()).find(std::to_string(c.limit) + " bytes"), std::string::npos)
          << str(e.getMessage());
    }
  }
  // A body of exactly the limit is still accepted.
  P<curl::CHttpGet> exact = veko::makeP<curl::CHttpGet>(*at("/bytes?n=1000"));
  exact->setMaxBodySize(1000);
  exact->perform();
  EXPECT_EQ(exact->getResponse().getLength(), 1000);
}

TEST(HttpDownload, TotalsFromContentLength) {
  struct Case {
    const char* path;
    int64_t total;
  } cases[] = {{"/tight", 1234}, {"/bytes?n=5000", 5000}, {"/chunked?n=5000", -1}};
  // A chunked body has no Content-Length, so its total is -1 and the byte count is compared with
  // the 5000 asked for in the path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    P<CTotals> totals = veko::makeP<CTotals>();
    P<curl::CHttpDownload> download = veko::makeP<curl::CHttpDownload>(*at(c.path), totals.get(), false);
    download->perform();
    EXPECT_EQ(totals->total, c.total);
    EXPECT_EQ(totals->bytes, c.total < 0 ? 5000 : c.total);
  }
  P<curl::CHttpDownload> tight = veko::makeP<curl::CHttpDownload>(*at("/tight"), nullptr, false);
  tight->perform();
  EXPECT_EQ(str(tight->getResponseHeader(s("x-tight"))), "alue") << "read from the second byte after the colon";
  // Trailing letters, a minus sign, a number beyond 64 bits and an empty text all count as an
  // unknown length, -1.
  for (const char* bad : {"12x", "-5", "99999999999999999999", ""}) {
    EXPECT_EQ(curl::CHttpDownload::parseContentLength(s(bad)), -1) << bad;
  }
  // This value is above 2147483647, so it would not fit a 32-bit length.
  EXPECT_EQ(curl::CHttpDownload::parseContentLength(s("3000000000")), 3000000000LL);
}

TEST(HttpDownload, AListenerStopsIt) {
  P<CTotals> totals = veko::makeP<CTotals>();
  totals->answer = false;
  P<curl::CHttpDownload> download = veko::makeP<curl::CHttpDownload>(*at("/bytes?n=100000"), totals.get(), false);
  try {
    download->perform();
    ADD_FAILURE() << "not stopped";
  } catch (const curl::CCurlError& e) {
    EXPECT_EQ(str(e.getType()), "Curl error");
    // The message is compared with a fixed place text, so changing that text in the library means
    // changing it here and in the close test below.
    EXPECT_NE(str(e.getMessage()).find("in line 140 of curl/src/curl/CHttpBase"), std::string::npos);
  }
}

TEST(HttpInStream, DeliversTheBodyWithSizeAndPosition) {
  for (const char* path : {"/bytes?n=300000", "/chunked?n=300000"}) {
    SCOPED_TRACE(path);
    P<curl::CHttpInStream> in = veko::makeP<curl::CHttpInStream>(*at(path));
    std::string body = readAll(*in);
    EXPECT_EQ(body.size(), 300000u);
    EXPECT_EQ(body.find_first_not_of('x'), std::string::npos);
    // The size is known only when the server announces it; the position counts delivered bytes
    // either way.
    EXPECT_EQ(in->getSize(), std::string(path).find("chunked") != std::string::npos ? -1 : 300000);
    EXPECT_EQ(in->getPosition(), 300000);
    EXPECT_TRUE(in->isEOF());
    EXPECT_FALSE(in->getError());
    EXPECT_EQ(str(in->getURI()->toString()), CTestServer::get().url(path));
  }
}

TEST(HttpInStream, NotAtTheEndWhileBytesAreBuffered) {
  P<curl::CHttpInStream> in = veko::makeP<curl::CHttpInStream>(*at("/final"));
  // Waiting for the transfer to finish first separates its end from the end of the stream: the
  // five bytes are still unread, so isEOF() must be false until they are taken.
  ASSERT_TRUE(waitUntil([&] { return in->isFinished(); }));
  EXPECT_FALSE(in->isEOF());
  char buffer[16];
  EXPECT_EQ(in->readFully(buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "final");
  EXPECT_TRUE(in->isEOF());
}

TEST(HttpInStream, TheBufferLimitFailsTheDownload) {
  // Nothing is read while the 16000000 bytes arrive, so the buffer has to run over.
  P<curl::CHttpInStream> in = veko::makeP<curl::CHttpInStream>(*at("/bytes?n=16000000"));
  ASSERT_TRUE(waitUntil([&] { return in->isFinished(); }));
  ASSERT_TRUE(in->getError());
  EXPECT_EQ(str(in->getError()->getMessage()), "Too much bytes buffered. Buffer full.");
  char byte;
  try {
    // readFully() reports the failure although bytes are still buffered, whereas readSome() below
    // hands those bytes out first.
    in->readFully(&byte, 1);
    ADD_FAILURE() << "no error";
  } catch (const veko::CException& e) {
    EXPECT_EQ(str(e.getMessage()), "Too much bytes buffered. Buffer full.");
  }
  // What arrived may still be read; then the failure shows instead of an end.
  std::vector<char> buffer(1 << 20);
  int64_t taken = 0;
  try {
    // The loop has no normal way out: the exception ends it, and the check on n keeps reads of
    // zero bytes from repeating for ever.
    for (;;) {
      int32_t n = in->readSome(buffer.data(), static_cast<int32_t>(buffer.size()));
      taken += n;
      ASSERT_GT(n, 0);
    }
  } catch (const veko::CException& e) {
    EXPECT_EQ(str(e.getMessage()), "Too much bytes buffered. Buffer full.");
  }
  // More than the limit can be read back, so the piece that crossed it was kept as well.
  EXPECT_GT(taken, curl::CHttpInStream::BufferLimit);
  EXPECT_THROW(in->isEOF(), veko::CException);
}

TEST(HttpInStream, CloseDuringATransferEndsIt) {
  P<curl::CHttpInStream> in = veko::makeP<curl::CHttpInStream>(*at("/stall"));
  // Waiting for the first bytes makes sure that close() meets a transfer already under way.
  ASSERT_TRUE(in->waitForData(30000));
  in->close();
  ASSERT_TRUE(waitUntil([&] { return in->isFinished(); })) << "the stalled transfer did not stop";
  P<veko::CException> error = in->getError();
  ASSERT_TRUE(error);
  EXPECT_TRUE(dynamic_cast<curl::CCurlError*>(error.get()));
  // Closing shows up as the same error and place text as a listener that answers false.
  EXPECT_NE(str(error->getMessage()).find("in line 140 of curl/src/curl/CHttpBase"), std::string::npos);
}

TEST(HttpInStream, DestructionIsBoundedOnAStalledServer) {
  P<curl::CHttpInStream> in = veko::makeP<curl::CHttpInStream>(*at("/stall"));
  ASSERT_TRUE(in->waitForData(30000));
  // The release runs on its own thread so that its duration can be measured. The future is
  // declared after the stream pointer and so destroyed before it, and its destructor waits for the
  // task, which still refers to that pointer.
  auto done = std::async(std::launch::async, [&in] { in = nullptr; });
  // Well within the 120 s the server stalls.
  EXPECT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

TEST(HttpInStream, ReleasedWhileTheTransferDeliversItEndsOnTheReleasingThread) {
  // The transfer thread is inside its data callback nearly all the time.
  for (int i = 0; i < 20; ++i) {
    P<curl::CHttpInStream> in = veko::makeP<curl::CHttpInStream>(*at("/endless"));
    ASSERT_TRUE(in->waitForData(30000));
    // The test gives up its reference on a thread that is neither the test's nor the transfer's.
    // Joining before the next round keeps the captured reference valid.
    std::thread([&in] { in = nullptr; }).join();
  }
}

TEST(CurlHelpers, EscapeAndCheckCode) {
  // The letter goes in as the two UTF-8 bytes C3 A9 and must come out as the single byte E9. The
  // slash is escaped too.
  EXPECT_EQ(str(curl::escapeText(s("a b&c=d/\xc3\xa9"))), "a%20b%26c%3Dd%2F%E9") << "code-page bytes";
  // Code 0 is libcurl's success, so this call must return without throwing.
  curl::checkCode(1, "x", 0);
  try {
    // The first two arguments only feed the message, as its line and place; 7 is the libcurl code
    // that supplies the text.
    curl::checkCode(140, "curl/src/curl/CHttpBase", 7);
    ADD_FAILURE() << "no error";
  } catch (const curl::CCurlError& e) {
    EXPECT_EQ(str(e.getMessage()), "Couldn't connect to server in line 140 of curl/src/curl/CHttpBase");
    EXPECT_EQ(str(e.getType()), "Curl error");
  }
}

} // namespace curltest
