// The socket-level HTTP response (header parse and chunked decoding) beside
// reading the same bytes raw from the same kind of socket.
#include <benchmark/benchmark.h>

#include <vector>

#include "net_bench_server.h"
#include "veko/net/CConnectionManager.h"
#include "veko/net/CHTTPRequest.h"
#include "veko/net/CHTTPResponse.h"
#include "veko/net/CTCPAddress.h"

namespace {

// Compares decoding a chunked HTTP response with draining the same socket bytes undecoded. Both
// benchmarks get a new connection with the request already sent from connectAndAsk(), read it
// through a 64 KiB buffer and close it. The close matters, as the server handles one client at a
// time and waits for it to hang up. Both report the body size as bytes processed, so their rates
// compare directly.
constexpr int64_t Size = 64LL << 20;

CBenchServer& server() {
  static CBenchServer s(Size, true);
  return s;
}

veko::P<veko::net::IConnection> connectAndAsk() {
  veko::P<veko::net::CTCPAddress> address = veko::makeP<veko::net::CTCPAddress>(0x7f000001u, server().getPort());
  veko::P<veko::net::IConnection> connection =
      veko::net::getConnectionManager()->createConnection(address.get(), 0, true);
  veko::net::CHTTPRequest request(veko::String::fromLiteral("GET"), nullptr, connection->getOutStream().get());
  request.setURI(veko::CURI::create(veko::String::fromLiteral("/data")).get());
  request.setHeader(veko::String::fromLiteral("Host"), veko::String::fromLiteral("127.0.0.1"));
  // The request must be finished before the connection is handed back: the server answers once it
  // has seen the blank line after the headers.
  request.finish(true);
  return connection;
}

void RawSocketRead(benchmark::State& state) {
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    veko::P<veko::net::IConnection> connection = connectAndAsk();
    veko::P<veko::IInStream> in = connection->getInStream();
    int64_t total = 0;
    for (;;) {
      int32_t n = in->read(buffer.data(), static_cast<int32_t>(buffer.size()));
      total += n;
      // A short count is taken as the end of the stream, so this relies on read() filling the
      // buffer until then.
      if (n < static_cast<int32_t>(buffer.size())) break;
    }
    // Headers and chunk framing are counted here, so the total exceeds Size. Each of the 1024
    // chunks adds 9 bytes, 9216 in all.
    if (total < Size) state.SkipWithError("short");
    connection->close();
  }
  state.SetBytesProcessed(state.iterations() * Size);
}

void ChunkedResponse(benchmark::State& state) {
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    veko::P<veko::net::IConnection> connection = connectAndAsk();
    veko::net::CHTTPResponse response(connection->getInStream().get());
    int64_t total = 0;
    while (!response.isComplete()) {
      int32_t n = response.readBody(buffer.data(), static_cast<int32_t>(buffer.size()), true);
      total += n;
      if (n == 0 && response.isComplete()) break;
    }
    // Decoding strips the framing, so here the count must match exactly.
    if (total != Size) state.SkipWithError("wrong size");
    connection->close();
  }
  state.SetBytesProcessed(state.iterations() * Size);
}

} // namespace

BENCHMARK(RawSocketRead)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(ChunkedResponse)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
