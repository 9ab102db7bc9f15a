// A 100 MB file sent to a local server the way the portals upload it (their
// HTTP client, the file's stream as a raw PUT body, the portal relaying the
// transfer progress to its listeners), beside plain libcurl putting the same
// file's bytes with a read callback.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "net_bench_server.h"
#include "curlpp/http/CHTTPBaseRequest.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "portal/youtube/CYoutube.h"
#include "veko/streams/IStreamManager.h"
#include "veko/uri/CURI.h"

namespace {

// This exact length sizes the file, is announced to libcurl, and is what both benchmarks expect
// the server to have counted.
constexpr int64_t Size = 100LL * 1000 * 1000;

// Reads one request with its Content-Length body per connection, answers
// 200 and closes; keeps the body's byte count.
class CSinkServer : public CBenchListener {
public:
  CSinkServer() { start(); }
  // finish is called here while serve and the counter still exist; in the base's destructor both
  // would already be gone.
  ~CSinkServer() override { finish(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(getPort()) + "/upload"; }
  int64_t lastBody() const { return received.load(); }

private:
  void serve(int client) override {
    std::vector<char> buffer(1 << 18);
    std::string head;
    size_t end;
    // A recv can return part of the header or run past it into the body, so everything is appended
    // and searched again; if the peer stops early, end stays npos and the body counts as 0.
    while ((end = head.find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
      if (n <= 0) break;
      head.append(buffer.data(), static_cast<size_t>(n));
    }
    int64_t body = 0;
    if (end != std::string::npos) {
      std::string lower = head.substr(0, end);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      size_t field = lower.find("content-length:");
      // 15 is the length of "content-length:"; stoll skips the space after it and stops at the
      // line's end. Without the field no body is awaited.
      int64_t expected = field == std::string::npos ? 0 : std::stoll(lower.substr(field + 15));
      // libcurl waits for this before a large body.
      if (lower.find("expect: 100-continue") != std::string::npos) send(client, "HTTP/1.1 100 Continue\r\n\r\n");
      // Body bytes that came along with the header count too: 300 bytes read with the blank line
      // at 196 leave 300 - 196 - 4 = 100.
      body = static_cast<int64_t>(head.size() - end - 4);
      while (body < expected) {
        ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        body += n;
      }
    }
    // Stored before the answer goes out, so a client that has seen the 200 reads this transfer's
    // count and not the previous one's.
    received = body;
    send(client, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    ::shutdown(client, SHUT_WR);
    // Reads until the client closes, since closing a socket with unread input can reset the
    // connection and lose the answer.
    while (::recv(client, buffer.data(), buffer.size(), 0) > 0) {
    }
    ::close(client);
  }
  static void send(int fd, const std::string& text) { sendAll(fd, text.data(), text.size()); }

  std::atomic<int64_t> received{0};
};

CSinkServer& server() {
  static CSinkServer s;
  return s;
}

// The file both send, written once per run of the program and removed at
// its end.
struct SUploadFile {
  SUploadFile() : path("/tmp/brindlex-bench-upload-" + std::to_string(::getpid()) + ".bin") {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::vector<char> block(1 << 20);
    // The cast keeps the low byte, so the values run 7, 138, 13 and so on, and repeat after 256
    // bytes.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    // Size is no multiple of the block: 95 full blocks are followed by 385,280 bytes, and left
    // then turns negative, which ends the loop.
    for (int64_t left = Size; left > 0; left -= static_cast<int64_t>(block.size())) {
      std::fwrite(block.data(), 1, static_cast<size_t>(std::min<int64_t>(left, block.size())), file);
    }
    std::fclose(file);
  }
  ~SUploadFile() { std::remove(path.c_str()); }
  std::string path;
};

// The first call writes the file, so both benchmarks call this ahead of their timed loops.
const std::string& uploadFile() {
  static const SUploadFile file;
  return file.path;
}

// A portal's upload transfer alone: its own client, its listener relay.
class CBenchPortal : public portal::youtube::CYoutube {
public:
  // Each call opens a new stream, so every upload reads the file from its start; the listener is
  // registered for this one transfer and does not pile up over iterations.
  int32_t put(const veko::String& target, veko::IURI& file) {
    auto request = veko::makeP<curlpp::http::CHTTPRawPutRequest>(target, veko::openStream(file, 1).get(),
                                                                 veko::String::fromLiteral("application/octet-stream"));
    auto response = veko::makeP<curlpp::http::CHTTPResponse>();
    http->addListener(this);
    int32_t status = http->perform(request.get(), response.get());
    http->removeListener(this);
    return status;
  }
};

// With an element size of 1 fread returns bytes, the unit libcurl expects; 0 tells it the data has
// ended.
size_t readFile(char* data, size_t size, size_t count, void* user) {
  return std::fread(data, 1, size * count, static_cast<FILE*>(user));
}

// Claims the whole answer as consumed, because libcurl fails a transfer whose callback returns
// less.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void PlainLibcurl(benchmark::State& state) {
  curl_global_init(CURL_GLOBAL_ALL);
  std::string url = server().url();
  const std::string& path = uploadFile();
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    CURL* handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, &readFile);
    curl_easy_setopt(handle, CURLOPT_READDATA, file);
    // Gives the request its Content-Length, without which the server would count on no body. The
    // cast matters because the option is read as a variadic curl_off_t.
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(Size));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &discard);
    long status = 0;
    if (curl_easy_perform(handle) != CURLE_OK) state.SkipWithError("failed");
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(handle);
    std::fclose(file);
    // The status is checked as well because lastBody still holds an earlier transfer's count if
    // this one never reached the server.
    if (status != 200 || server().lastBody() != Size) state.SkipWithError("incomplete");
  }
  state.SetBytesProcessed(state.iterations() * Size);
}

void PortalUpload(benchmark::State& state) {
  veko::String target = veko::String::fromUTF8(server().url());
  veko::P<veko::IURI> file = veko::CURI::create(veko::String::fromUTF8("file://" + uploadFile()));
  auto portal = veko::makeP<CBenchPortal>();
  for (auto _ : state) {
    // put runs first in this condition, so lastBody is read after the transfer has finished.
    if (portal->put(target, *file) != 200 || server().lastBody() != Size) state.SkipWithError("incomplete");
  }
  state.SetBytesProcessed(state.iterations() * Size);
}

} // namespace

// Real time is used because much of a transfer is spent waiting on the socket and in the server,
// which the benchmark thread's CPU time would miss.
BENCHMARK(PlainLibcurl)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(PortalUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
