// A 256 MiB download from a local server into memory: through CHTTPClient,
// through curl::CHttpInStream, and a plain libcurl easy transfer beside them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <curl/curl.h>
#include <vector>

#include "curl/CHttpInStream.h"
#include "curlpp/http/CHTTPBaseRequest.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPClient.h"
#include "net_bench_server.h"
#include "veko/memory/CMemoryBlock.h"
#include "veko/streams/CMemoryIOStream.h"
#include "veko/uri/CURI.h"

namespace {

// Downloads the same body by three routes and reports bytes per second for each. A single server,
// started on first use, answers every run with a Content-Length response. Buffers are allocated
// before the timed loops and used again in each run, so the loops measure transfer and copying,
// not the growth of a sink. Each route checks that exactly Size bytes arrived, so a short transfer
// is reported as an error rather than as a fast run.
constexpr int64_t Size = 256LL << 20;

CBenchServer& server() {
  static CBenchServer s(Size, false);
  return s;
}

// A memory sink that keeps its allocation between runs, as the peer does.
struct SSink {
  // Filled with zeros on construction, so its pages are already in memory when timing starts.
  std::vector<char> bytes = std::vector<char>(static_cast<size_t>(Size));
  size_t used = 0;
};

size_t sinkWrite(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<SSink*>(user);
  size_t n = size * count;
  // Taking fewer bytes than offered makes libcurl abort the transfer, so a body too large for the
  // sink shows up as a failed perform.
  if (sink->used + n > sink->bytes.size()) return 0;
  std::memcpy(sink->bytes.data() + sink->used, data, n);
  sink->used += n;
  return n;
}

void PlainLibcurl(benchmark::State& state) {
  // Done before the loop, as the first curl_easy_init would otherwise do it within the timed part.
  curl_global_init(CURL_GLOBAL_ALL);
  std::string url = server().url();
  SSink sink;
  for (auto _ : state) {
    // Only the fill mark is reset; the bytes are overwritten in place.
    sink.used = 0;
    CURL* handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &sinkWrite);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    if (curl_easy_perform(handle) != CURLE_OK || sink.used != static_cast<size_t>(Size)) state.SkipWithError("failed");
    curl_easy_cleanup(handle);
  }
  state.SetBytesProcessed(state.iterations() * Size);
}

void HTTPClient(benchmark::State& state) {
  veko::P<veko::IURI> uri = veko::CURI::create(veko::String::fromUTF8(server().url()));
  veko::P<curlpp::http::IHTTPClient> client;
  curlpp::http::createHttpClient(client);
  // One byte more than the body: a stream whose block is full doubles it.
  auto block = veko::makeP<veko::CMemoryBlock>(static_cast<int32_t>(Size + 1), nullptr);
  // Writes the whole block once before timing, so the first run doesn't pay for touching fresh
  // pages.
  block->fill(0);
  for (auto _ : state) {
    // A new stream over the same block for each run, while the client is kept for all of them.
    veko::P<veko::CMemoryIOStream> memory = veko::CMemoryIOStream::create(block.get());
    veko::P<curlpp::http::CHTTPResponse> response = veko::makeP<curlpp::http::CHTTPResponse>(memory.get());
    veko::P<curlpp::http::CHTTPGetRequest> request = veko::makeP<curlpp::http::CHTTPGetRequest>(*uri);
    if (client->perform(request.get(), response.get()) != 200 || memory->getPosition() != Size) {
      state.SkipWithError("failed");
    }
  }
  state.SetBytesProcessed(state.iterations() * Size);
}

void HttpInStream(benchmark::State& state) {
  veko::P<veko::IURI> uri = veko::CURI::create(veko::String::fromUTF8(server().url()));
  SSink sink;
  for (auto _ : state) {
    sink.used = 0;
    veko::P<curl::CHttpInStream> in = veko::makeP<curl::CHttpInStream>(*uri);
    try {
      while (in->waitForData(30000) && !in->isEOF()) {
        // Asks for at most 8 MiB and never for more than the room left: with 250 MiB stored, it
        // asks for 6 MiB. The limit also keeps the cast to 32 bits in range.
        int32_t n = in->readSome(sink.bytes.data() + sink.used,
                                 static_cast<int32_t>(std::min<size_t>(8 << 20, sink.bytes.size() - sink.used)));
        sink.used += static_cast<size_t>(n);
      }
    } catch (const veko::CException& e) {
      state.SkipWithError(e.what());
      break;
    }
    // Also catches a wait that gave up, which leaves the loop without an exception.
    if (sink.used != static_cast<size_t>(Size)) state.SkipWithError("failed");
  }
  state.SetBytesProcessed(state.iterations() * Size);
}

} // namespace

// Real time, because much of a transfer is spent waiting for the server's thread, which this
// thread's CPU time would leave out.
BENCHMARK(PlainLibcurl)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(HTTPClient)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(HttpInStream)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
