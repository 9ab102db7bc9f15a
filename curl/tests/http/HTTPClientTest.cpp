/*
 * Runs the HTTP client, its request and response types and the header parser, mostly against the
 * test server. Many tests send a request to the echo route, whose JSON answer send() and echoOf()
 * turn back into method, path, headers and body, so checks are made on what the server received.
 * Where a test needs a client setting that the request type does not offer, it derives a local
 * request and overrides applyTo(), which is the request's chance to configure the client for one
 * transfer. The last tests use the header parser, proxy handling and error helpers without any
 * transfer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "curlpp/CCURLInitializer.h"
#include "curlpp/CURLException.h"
#include "curlpp/http/CHTTPBaseRequest.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPClient.h"
#include "curlpp/http/CHTTPException.h"
#include "curlpp/http/CHTTPHeader.h"
#include "support/TestServer.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/uri/CURI.h"
#include "veko/xml/CXmlNode.h"

namespace curltest {

using namespace curlpp;
using namespace curlpp::http;
using veko::P;
using veko::String;

namespace {

String s(const std::string& text) { return String::fromUTF8(text); }
std::string str(const String& text) { return text.toStdString(); }
P<veko::IURI> at(const std::string& path) { return veko::CURI::create(s(CTestServer::get().url(path))); }

P<IHTTPClient> newClient() {
  P<IHTTPClient> client;
  createHttpClient(client);
  return client;
}

// What the echo route saw.
struct SEcho {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Gives the first match without regard to case. A missing header and an empty one both give "",
  // so a check against "" cannot tell them apart.
  std::string header(const std::string& name) const {
    for (const auto& [n, v] : headers) {
      if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
    }
    return {};
  }
};

// Reads the echo route's JSON object. If the answer is no object, the check fails and an empty
// echo is returned, so the caller's own comparisons still run.
SEcho echoOf(CJsonResponse& response) {
  SEcho echo;
  P<veko::CVariantMap> map = response.getObject();
  EXPECT_TRUE(map);
  if (!map) return echo;
  echo.method = str(map->find(s("method"))->toString());
  echo.path = str(map->find(s("path"))->toString());
  echo.body = str(map->find(s("body"))->toString());
  // The headers come as an array of [name, value] pairs, which keeps their order and any repeated
  // names. The plain pointers own nothing, so the map must stay alive through the loop.
  auto* list = dynamic_cast<veko::CVariantArray*>(map->find(s("headers")).get());
  for (int32_t i = 0; list && i < list->getCount(); ++i) {
    auto* pair = dynamic_cast<veko::CVariantArray*>(list->get(i).get());
    echo.headers.emplace_back(str(pair->get(0)->toString()), str(pair->get(1)->toString()));
  }
  return echo;
}

// Performs the request and checks the returned status. The check does not stop the test, so a
// wrong status is reported together with whatever the echo then shows.
SEcho send(IHTTPClient& client, IHTTPRequest& request, int32_t expectStatus = 200) {
  P<CJsonResponse> response = veko::makeP<CJsonResponse>();
  EXPECT_EQ(client.perform(&request, response.get()), expectStatus);
  return echoOf(*response);
}

// The stream has a known size, which lets the client announce a Content-Length for it.
P<veko::IInStream> streamOf(const std::string& bytes) {
  auto block = veko::makeP<veko::CMemoryBlock>(static_cast<int32_t>(bytes.size()), bytes.data());
  return veko::CMemoryIOStream::create(block.get());
}

// Records redirects and finishes in the order they happen. Progress calls are only counted,
// because their number varies from run to run and would spoil an exact comparison of the events.
class CRecordingListener : public veko::CObject, public virtual IHTTPListener {
public:
  bool onRedirect(veko::IURI* location) override {
    events.push_back("redirect " + str(location->toString()));
    return true;
  }
  void onFinished(veko::IURI* uri) override { events.push_back("finished " + str(uri->toString())); }
  bool onProgress(int32_t kind, int64_t, int64_t now, int64_t) override {
    ++progressCalls;
    if (kind == 0 && now > 0) sawDownload = true;
    // With the default of -1 the answer is always true. With 1 the first call already answers
    // false, since the count has just become 1 and 1 < 1 fails; with 3 it would be the third call.
    return abortAfter < 0 || progressCalls < abortAfter;
  }
  std::vector<std::string> events;
  int progressCalls = 0;
  int abortAfter = -1;
  bool sawDownload = false;
};

} // namespace

TEST(HTTPClient, MethodCodes) {
  P<IHTTPClient> client = newClient();
  struct Case {
    int32_t code;
    const char* method;
  } cases[] = {{0, "GET"}, {1, "POST"}, {3, "DELETE"}, {7, "GET"}};
  // Code 7 is no known method and must fall back to GET. PUT is left to the request with a body
  // further down.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    P<CHTTPGetRequest> request = veko::makeP<CHTTPGetRequest>(*at("/echo"));
    struct CWithMethod : CHTTPGetRequest {
      CWithMethod(veko::IURI& u, int32_t m) : CHTTPGetRequest(u), method(m) {}
      void applyTo(IHTTPClient* client) override {
        // The base class configures the client first, so the method set afterwards is the one that
        // counts.
        CHTTPGetRequest::applyTo(client);
        client->setMethod(method);
      }
      int32_t method;
    };
    P<CWithMethod> withMethod = veko::makeP<CWithMethod>(*at("/echo"), c.code);
    EXPECT_EQ(send(*client, *withMethod).method, c.method);
  }
  P<CHTTPRawPutRequest> put = veko::makeP<CHTTPRawPutRequest>(s(CTestServer::get().url("/echo")),
                                                              streamOf("put body").get(), s("text/plain"));
  SEcho echo = send(*client, *put);
  EXPECT_EQ(echo.method, "PUT");
  EXPECT_EQ(echo.body, "put body");
  // "put body" has eight bytes, and the length must come from the stream's size.
  EXPECT_EQ(echo.header("Content-Length"), "8");
}

TEST(HTTPClient, HeadersInOrderUserAgentAndBasicAuth) {
  P<IHTTPClient> client = newClient();
  P<CHTTPGetRequest> request = veko::makeP<CHTTPGetRequest>(*at("/echo"));
  request->setHeader(s("X-B"), s("2"));
  request->setHeader(s("X-A"), s("1"));
  request->setHeader(s("X-A"), s("one"));
  request->setHeader(s("x-a"), s("lower"));
  struct CAuthRequest : CHTTPGetRequest {
    using CHTTPGetRequest::CHTTPGetRequest;
    void applyTo(IHTTPClient* client) override {
      CHTTPGetRequest::applyTo(client);
      // The empty password still leaves the colon, so "us\xc3\xa9r:" is six bytes and encodes to
      // eight base64 characters without padding.
      client->setBasicAuth(String::fromUTF8("us\xc3\xa9r"), String::fromLiteral(""));
      client->setUserAgent(String::fromLiteral("brindlex-test/1"));
    }
  };
  P<CAuthRequest> auth = veko::makeP<CAuthRequest>(*at("/echo"));
  auth->setHeader(s("X-B"), s("2"));
  auth->setHeader(s("X-A"), s("one"));
  auth->setHeader(s("x-a"), s("lower"));
  SEcho echo = send(*client, *auth);
  std::vector<std::string> ours;
  for (const auto& [name, value] : echo.headers) {
    // Only the test's own headers are compared, since the client sends others as well. Their order
    // is kept, and X-B was set before X-A to show that the client's order is not the order of
    // setting.
    if (name.rfind("X-", 0) == 0 || name.rfind("x-", 0) == 0) ours.push_back(name + "=" + value);
  }
  // Case-sensitive name order: "X-A" < "X-B" < "x-a".
  EXPECT_EQ(ours, (std::vector<std::string>{"X-A=one", "X-B=2", "x-a=lower"}));
  EXPECT_EQ(echo.header("Authorization"), "Basic dXPDqXI6") << "UTF-8 of user and colon";
  EXPECT_EQ(echo.header("User-Agent"), "brindlex-test/1");
}

TEST(HTTPClient, PostDataKeepsTheGivenJoiningAndMixingIsRefused) {
  P<IHTTPClient> client = newClient();
  P<CHTTPPostRequest> post = veko::makeP<CHTTPPostRequest>(*at("/echo"));
  // Names and values are joined as they are: the blank, the plus signs and the ampersand reach the
  // server unescaped, so a caller has to escape them beforehand.
  post->addParameter(s("cmd"), s("cddb+query+a b"));
  post->addParameter(s("hello"), s("x&y=z"));
  SEcho echo = send(*client, *post);
  EXPECT_EQ(echo.method, "POST");
  EXPECT_EQ(echo.body, "cmd=cddb+query+a b&hello=x&y=z");

  P<CHTTPPostRequest> empty = veko::makeP<CHTTPPostRequest>(*at("/echo"));
  EXPECT_EQ(send(*client, *empty).method, "GET") << "no parameters: no POST";

  struct CMixed : CHTTPPostRequest {
    using CHTTPPostRequest::CHTTPPostRequest;
    // The base class has already added post data when the form field follows, and that combination
    // has to be refused.
    void applyTo(IHTTPClient* client) override {
      CHTTPPostRequest::applyTo(client);
      client->addFormData(String::fromLiteral("f"), String::fromLiteral("v"));
    }
  };
  P<CMixed> mixed = veko::makeP<CMixed>(*at("/echo"));
  mixed->addParameter(s("p"), s("1"));
  P<CJsonResponse> response = veko::makeP<CJsonResponse>();
  try {
    client->perform(mixed.get(), response.get());
    ADD_FAILURE() << "no error";
  } catch (const CURLException& e) {
    // 34 is libcurl's code for a failed HTTP POST, here thrown by the client itself.
    EXPECT_EQ(e.getCode(), 34);
    EXPECT_EQ(str(e.getMessage()), "It is not allowed to mix PostData and FormData");
    EXPECT_EQ(str(e.getType()), "curlpp.curl.exception");
  }
  // The same client is used again on purpose: post data left over from the refused request would
  // turn this GET into a POST with a body.
  SEcho after = send(*client, *veko::makeP<CHTTPGetRequest>(*at("/echo")));
  EXPECT_EQ(after.method, "GET");
  EXPECT_EQ(after.body, "") << "nothing of the failed request is left";
}

TEST(HTTPClient, FormPostWithAFilePart) {
  P<IHTTPClient> client = newClient();
  P<CHTTPFormPostRequest> form = veko::makeP<CHTTPFormPostRequest>(*at("/echo"));
  form->addField(s("title"), s("Cover"));
  form->addFile(streamOf("PNGDATA").get(), s("image"), s("cover.png"), veko::CMimeType(s("image/png")));
  SEcho echo = send(*client, *form);
  EXPECT_EQ(echo.method, "POST");
  EXPECT_NE(echo.header("Content-Type").find("multipart/form-data"), std::string::npos);
  // The parts are searched for one by one because the multipart boundary between them differs for
  // each request.
  EXPECT_NE(echo.body.find("name=\"title\"\r\n\r\nCover\r\n"), std::string::npos);
  EXPECT_NE(echo.body.find("name=\"image\"; filename=\"cover.png\"\r\nContent-Type: image/png\r\n\r\nPNGDATA"),
            std::string::npos)
      << echo.body;
  P<CHTTPFormPostRequest> empty = veko::makeP<CHTTPFormPostRequest>(*at("/echo"));
  // A form without fields or files is sent as a GET, like the post without parameters above.
  EXPECT_EQ(send(*client, *empty).method, "GET");
}

// A stream without a size: the body must go chunked.
class CUnsizedStream : public veko::CObject, public virtual veko::IInStream {
public:
  explicit CUnsizedStream(std::string b) : bytes(std::move(b)) {}
  int64_t getPosition() override { return static_cast<int64_t>(at); }
  int64_t getSize() override { return -1; }
  bool isClosed() override { return false; }
  void close() override {}
  P<veko::IURI> getURI() override { return nullptr; }
  int32_t readFully(void* b, int32_t n) override { return read(b, n); }
  int32_t read(void* b, int32_t n) override {
    // Limited to what is left, so a read at the end gives 0 and copies nothing.
    auto count = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(n), bytes.size() - at));
    std::memcpy(b, bytes.data() + at, static_cast<size_t>(count));
    at += static_cast<size_t>(count);
    return count;
  }
  // Hands out at most three bytes at a time, so a caller must cope with short reads: the 13 bytes
  // of "streamed body" take five calls, four of 3 and one of 1.
  int32_t readSome(void* b, int32_t n) override { return read(b, std::min(n, 3)); }
  int32_t skipFully(int32_t n) override { return n; }
  int32_t skip(int32_t n) override { return n; }
  int32_t skipSome(int32_t n) override { return n; }
  bool isEOF() override { return at == bytes.size(); }

private:
  std::string bytes;
  size_t at = 0;
};

TEST(HTTPClient, RawBodiesWithAndWithoutASize) {
  P<IHTTPClient> client = newClient();
  P<CHTTPRawPostRequest> sized = veko::makeP<CHTTPRawPostRequest>(
      s(CTestServer::get().url("/echo")), streamOf("{\"a\":1}").get(), s("application/json"));
  SEcho echo = send(*client, *sized);
  EXPECT_EQ(echo.body, "{\"a\":1}");
  EXPECT_EQ(echo.header("Content-Type"), "application/json");
  // The body {"a":1} has seven bytes.
  EXPECT_EQ(echo.header("Content-Length"), "7");

  P<veko::IInStream> unsized(new CUnsizedStream("streamed body"), veko::adoptRef);
  P<CHTTPRawPutRequest> put =
      veko::makeP<CHTTPRawPutRequest>(s(CTestServer::get().url("/echo")), unsized.get(), s("text/plain"));
  echo = send(*client, *put);
  EXPECT_EQ(echo.body, "streamed body");
  EXPECT_EQ(echo.header("Transfer-Encoding"), "chunked");
  // The size of -1 means unknown and must not be sent as a length, so the header has to be
  // missing, which the echo gives as "".
  EXPECT_EQ(echo.header("Content-Length"), "") << "never -1";
}

TEST(HTTPClient, RedirectsReportOnly302AndStopAfterTen) {
  P<IHTTPClient> client = newClient();
  P<CRecordingListener> listener = veko::makeP<CRecordingListener>();
  client->addListener(listener.get());
  P<IHTTPResponse> response = client->execute(veko::makeP<CHTTPGetRequest>(*at("/redirect302")).get());
  EXPECT_EQ(response->getHeader()->getStatusCode(), 200);
  EXPECT_EQ(str(response->getBodyText()), "final");
  // A followed 302 gives three events: the redirect, a finish with the location as the server sent
  // it, and the finish of the whole transfer with the full URL.
  EXPECT_EQ(listener->events, (std::vector<std::string>{"redirect /final", "finished /final",
                                                        "finished " + CTestServer::get().url("/final")}));
  listener->events.clear();
  client->execute(veko::makeP<CHTTPGetRequest>(*at("/redirect301")).get());
  // A 301 is followed just the same, but only the last finish is reported.
  EXPECT_EQ(listener->events, (std::vector<std::string>{"finished " + CTestServer::get().url("/final")}));

  // This path keeps redirecting, so the limit on redirects has to end it with an error.
  EXPECT_THROW(client->execute(veko::makeP<CHTTPGetRequest>(*at("/loop")).get()), CURLException);
  try {
    // The protocol limit must hold for redirect targets too, not only for the URL of the request.
    client->execute(veko::makeP<CHTTPGetRequest>(*at("/to-ftp")).get());
    ADD_FAILURE() << "followed a redirect to ftp";
  } catch (const CURLException& e) {
    EXPECT_EQ(e.getCode(), 1) << "CURLE_UNSUPPORTED_PROTOCOL";
  }
  EXPECT_TRUE(client->removeListener(listener.get()));
  // The second removal finds nothing, which also shows that the first one really took the listener
  // out.
  EXPECT_FALSE(client->removeListener(listener.get()));
  // An ftp address given directly is refused as well, without any redirect.
  P<veko::IURI> ftp = veko::CURI::create(s("ftp://127.0.0.1:1/file"));
  EXPECT_THROW(client->execute(veko::makeP<CHTTPGetRequest>(*ftp).get()), CURLException);
}

TEST(HTTPClient, ProgressReportsAndAborts) {
  P<IHTTPClient> client = newClient();
  P<CRecordingListener> listener = veko::makeP<CRecordingListener>();
  P<CRecordingListener> second = veko::makeP<CRecordingListener>();
  // The order matters for the second half: this listener is asked before the other, so its false
  // can keep the other from being called.
  client->addListenerOwned(listener.get());
  client->addListener(second.get());
  client->execute(veko::makeP<CHTTPGetRequest>(*at("/bytes?n=3000000")).get());
  EXPECT_TRUE(listener->sawDownload);

  std::atomic<int> eventCalls{0};
  client->progressEvent.add([&](int64_t, int64_t now, int64_t) {
    ++eventCalls;
    return now > 0;
  });
  // The counters are reset because the first transfer has already raised them, and from here on
  // the first progress call answers false.
  listener->abortAfter = 1;
  listener->progressCalls = 0;
  second->progressCalls = 0;
  try {
    client->execute(veko::makeP<CHTTPGetRequest>(*at("/bytes?n=3000000")).get());
    ADD_FAILURE() << "not aborted";
  } catch (const CURLException& e) {
    EXPECT_EQ(e.getCode(), 42) << "CURLE_ABORTED_BY_CALLBACK";
  }
  EXPECT_EQ(second->progressCalls, 0) << "the first false ends the walk";
  // The callbacks of progressEvent are asked in addition to the listeners.
  EXPECT_GT(eventCalls.load(), 0);
  // Only the listener given to addListener() is taken out again; the one given to
  // addListenerOwned() is left with the client.
  client->removeListener(second.get());
}

TEST(HTTPClient, JsonAndXmlResponses) {
  P<IHTTPClient> client = newClient();
  P<CJsonResponse> array = veko::makeP<CJsonResponse>();
  client->perform(veko::makeP<CHTTPGetRequest>(*at("/json/array")).get(), array.get());
  // Each getter answers only for its own kind of JSON value and gives null for the other, so a
  // caller can test which one arrived.
  EXPECT_FALSE(array->getObject());
  ASSERT_TRUE(array->getArray());
  EXPECT_EQ(array->getArray()->getCount(), 2);
  P<CJsonResponse> object = veko::makeP<CJsonResponse>();
  client->perform(veko::makeP<CHTTPGetRequest>(*at("/json/object")).get(), object.get());
  ASSERT_TRUE(object->getObject());
  // An empty object is still an object: the pointer is set and the count is 0.
  EXPECT_EQ(object->getObject()->getCount(), 0);
  EXPECT_FALSE(object->getArray());
  EXPECT_EQ(str(object->getHeader()->getField(s("content-TYPE"))), "application/json");

  P<CJsonResponse> bad = veko::makeP<CJsonResponse>();
  try {
    client->perform(veko::makeP<CHTTPGetRequest>(*at("/json/bad")).get(), bad.get());
    ADD_FAILURE() << "no error";
  } catch (const CHTTPException& e) {
    // The transfer itself succeeded, so the exception carries status 200 although reading the body
    // failed.
    EXPECT_EQ(e.getStatusCode(), 200);
    EXPECT_NE(str(e.getMessage()).find("\n{bad"), std::string::npos) << "the body follows the message";
  }

  P<CXmlResponse> xml = veko::makeP<CXmlResponse>();
  client->perform(veko::makeP<CHTTPGetRequest>(*at("/xml")).get(), xml.get());
  ASSERT_TRUE(xml->getDocument());
  // The raw text stays available after the document has been built from it.
  EXPECT_EQ(str(xml->getBodyText()).find("<root>") != std::string::npos, true);
}

TEST(HTTPClient, StatusLinesFromTheServer) {
  P<IHTTPClient> client = newClient();
  P<IHTTPResponse> response = client->execute(veko::makeP<CHTTPGetRequest>(*at("/http10")).get());
  // An error status is an ordinary response here: execute() returns it instead of throwing, and
  // the caller has to look at the code.
  EXPECT_EQ(response->getHeader()->getStatusCode(), 404);
  EXPECT_EQ(str(response->getHeader()->getReasonPhrase()), "Not Here");
  EXPECT_EQ(str(response->getHeader()->getField(s("x-mixed-case"))), "Yes");
  EXPECT_EQ(str(response->getBodyText()), "no");
  // A field line the parser refuses ends the transfer with its error.
  EXPECT_THROW(client->execute(veko::makeP<CHTTPGetRequest>(*at("/bad-field")).get()), veko::CParseError);
  EXPECT_EQ(client->execute(veko::makeP<CHTTPGetRequest>(*at("/final")).get())->getHeader()->getStatusCode(), 200)
      << "reusable after a failure";
}

TEST(HTTPClient, ConnectFailureAndTimeOuts) {
  P<IHTTPClient> client = newClient();
  client->setConnectTimeout(2000);
  // Ends the transfer when it stays below 100 bytes per second for one second, so the test need
  // not wait for the server to give up.
  client->setLowSpeedLimit(100, 1);
  try {
    client->execute(veko::makeP<CHTTPGetRequest>(*at("/stall")).get());
    ADD_FAILURE() << "a stalled transfer went on";
  } catch (const CURLException& e) {
    EXPECT_EQ(e.getCode(), 28) << "CURLE_OPERATION_TIMEDOUT";
  }
}

TEST(HTTPClient, ProxySchemes) {
  // The concrete class is used because getProxy() is not part of the client interface.
  P<CHTTPClient> client = veko::makeP<CHTTPClient>();
  // A supported scheme is recognised in any case and kept as it was written.
  client->setProxy(veko::CURI::create(s("SOCKS5H://proxy.test:1080")).get());
  EXPECT_EQ(str(client->getProxy()->toString()), "SOCKS5H://proxy.test:1080");
  // An unsupported scheme is replaced by http, while user, host, port, path, query and fragment
  // stay as they are.
  client->setProxy(veko::CURI::create(s("gopher://user@proxy.test:8080/p?q#f")).get());
  EXPECT_EQ(str(client->getProxy()->toString()), "http://user@proxy.test:8080/p?q#f");
  // An empty address removes the proxy set before.
  client->setProxy(veko::CURI::create(s("")).get());
  EXPECT_FALSE(client->getProxy());
}

TEST(HTTPHeader, AcceptedAndRefusedLines) {
  struct Case {
    const char* line;
    bool accepted;
    int32_t status;
    const char* reason;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\n", true, 200, "OK"},
      {"HTTP/1.0 404 Not Found\r\n", true, 404, "Not Found"},
      {"HTTP/1.1 301 \r\n", true, 301, ""},
      {"HTTP/2 200\r\n", false, 0, nullptr},
      {"HTTP/1.2 200 OK\r\n", false, 0, nullptr},
      {"HTTP/1.1 200OK\r\n", false, 0, nullptr},
      {"HTTP/1.1 200 OK\r\r", false, 0, nullptr},
      // A status code has three digits: more would overflow, fewer are none.
      {"HTTP/1.1 10102 OK\r\n", false, 0, nullptr},
      {"HTTP/1.1 99999999999 OK\r\n", false, 0, nullptr},
      {"HTTP/1.1 20 OK\r\n", false, 0, nullptr},
      {"HTTP/1.1 OK\r\n", false, 0, nullptr},
  };
  // The refused lines fail at different places: "HTTP/2" and "HTTP/1.2" at the version, "200OK"
  // and "10102" at the blank due after three digits, "20 OK" at its third digit, and the last CR
  // where a LF must follow.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case needs a fresh header, because a status line is only read while no version is set.
    P<CHTTPHeader> header = veko::makeP<CHTTPHeader>();
    if (!c.accepted) {
      EXPECT_THROW(header->parse(s(c.line)), veko::CParseError);
      continue;
    }
    header->parse(s(c.line));
    EXPECT_EQ(header->getStatusCode(), c.status);
    EXPECT_EQ(str(header->getReasonPhrase()), c.reason);
  }
  P<CHTTPHeader> header = veko::makeP<CHTTPHeader>();
  header->parse(s("HTTP/1.1 200 OK\r\n"));
  header->parse(s("Content-Type: text/plain\r\n"));
  // The empty value is not stored, so the "" checked below is the answer for a missing field.
  header->parse(s("X-Empty:\r\n"));
  header->parse(s("x-twice: 1\r\n"));
  // Both spellings share the key "x-twice", so the later value replaces the 1.
  header->parse(s("X-Twice: 2\r\n"));
  // The blank line that ends a header must be accepted without adding a field.
  header->parse(s("\r\n"));
  EXPECT_EQ(str(header->getField(s("CONTENT-type"))), "text/plain");
  EXPECT_EQ(str(header->getField(s("x-empty"))), "");
  EXPECT_EQ(str(header->getField(s("x-twice"))), "2");
  EXPECT_EQ(str(header->getVersion()), "HTTP/1.1");
}

TEST(CURLBase, InitialisesOnceAndNamesFormCodes) {
  P<CHTTPClient> a = veko::makeP<CHTTPClient>();
  P<CHTTPClient> b = veko::makeP<CHTTPClient>();
  // Two clients exist by now, yet the global set-up has run once; the handles below must still be
  // separate.
  EXPECT_EQ(CCURLInitializer::getInitCount(), 1);
  EXPECT_NE(a->getHandle(), b->getHandle());
  EXPECT_EQ(str(curlFormCodeText(2)), "Option Twice");
  EXPECT_EQ(str(curlFormCodeText(7)), "Disable");
  try {
    // 7 is the last form code with a text, so 8 must throw rather than give an empty name.
    curlFormCodeText(8);
    ADD_FAILURE() << "no error";
  } catch (const veko::CException& e) {
    EXPECT_EQ(str(e.getMessage()), "Unknown CURLFORMCode (8)");
  }
  CURLException error(s("m"), s("t"), 5);
  P<veko::CException> copy = error.clone();
  // The cast works only if clone() kept the derived type; a copy cut down to the base class would
  // have lost the code.
  EXPECT_EQ(dynamic_cast<CURLException*>(copy.get())->getCode(), 5);
}

} // namespace curltest
