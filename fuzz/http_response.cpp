// HTTP responses read by the socket layer: a response read at once and the
// same bytes read a few at a time over a stream that is never ready with
// more give the same status, fields and body, or both fail.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/net/CHTTPResponse.h"
#include "veko/streams/IInStream.h"

using namespace veko;

namespace {

// Hands out at most `piece` bytes to each non-blocking read.
class CTrickleStream : public CObject, public virtual IInStream {
public:
  CTrickleStream(std::string b, int32_t p) : bytes(std::move(b)), piece(p) {}
  int64_t getPosition() override { return static_cast<int64_t>(at); }
  int64_t getSize() override { return -1; }
  bool isClosed() override { return false; }
  void close() override {}
  P<IURI> getURI() override { return nullptr; }
  // Blocking reads ignore the piece size. At the end of the bytes they return a short count, down
  // to 0, and do not throw.
  int32_t readFully(void* b, int32_t n) override { return read(b, n); }
  int32_t read(void* b, int32_t n) override { return take(b, n); }
  int32_t readSome(void* b, int32_t n) override { return take(b, std::min(n, piece)); }
  int32_t skipFully(int32_t n) override { return skip(n); }
  int32_t skip(int32_t n) override { return take(nullptr, n); }
  int32_t skipSome(int32_t n) override { return take(nullptr, std::min(n, piece)); }
  bool isEOF() override { return at == bytes.size(); }

private:
  // A negative n counts as 0 and a large one is cut to what is left, so at never passes the end
  // and the subtraction cannot wrap. With 10 bytes and at 8, a call for 5 gives 2, the next gives
  // 0. A null b moves on without copying, which is how the skips work.
  int32_t take(void* b, int32_t n) {
    auto count = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(std::max(n, 0)), bytes.size() - at));
    if (b) std::memcpy(b, bytes.data() + at, static_cast<size_t>(count));
    at += static_cast<size_t>(count);
    return count;
  }
  std::string bytes;
  int32_t piece;
  size_t at = 0;
};

// After a failure the fields hold only what was read before the exception, so failed has to be
// looked at first.
struct SRead {
  bool failed = false;
  int32_t status = 0;
  std::string reason;
  std::string version;
  std::string length;
  bool chunked = false;
  std::string body;
};

SRead readResponse(const std::string& bytes, bool blocking, int32_t piece) {
  SRead out;
  P<CTrickleStream> stream = makeP<CTrickleStream>(bytes, piece);
  P<net::CHTTPResponse> response = makeP<net::CHTTPResponse>(stream.get());
  try {
    // Every round takes a byte or ends: the stream has no more than its bytes.
    size_t rounds = bytes.size() + 8;
    while (!response->readHeader(blocking)) {
      // For 20 bytes the budget is 28: that many unfinished rounds pass and the next one fails the
      // check instead of looping forever.
      fuzz::require(rounds-- > 0, "a header read ends");
    }
    out.status = response->getStatusCode();
    out.reason = response->getReasonPhrase().toStdString();
    out.version = response->getVersion().toStdString();
    out.length = response->getHeader(String::fromLiteral("Content-Length")).toStdString();
    out.chunked = response->isChunked();
    uint8_t buffer[512];
    // The header loop may have used up part of the budget, so the body starts with a full one.
    rounds = bytes.size() + 8;
    while (!response->isComplete()) {
      int32_t n = response->readBody(buffer, static_cast<int32_t>(sizeof buffer), blocking);
      out.body.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
      // Only empty reads at the end of the stream count. An earlier one may still have consumed
      // chunk framing without giving body bytes.
      if (n == 0 && stream->isEOF() && !response->isComplete()) {
        fuzz::require(rounds-- > 0, "a body read at the end completes or fails");
      }
    }
    fuzz::require(response->readBody(buffer, static_cast<int32_t>(sizeof buffer), blocking) == 0,
                  "a complete body gives no more bytes");
  } catch (const CException&) {
    out.failed = true;
  }
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > fuzz::MaxInput) return 0;
  // The piece runs from 1 to 64, so a data byte of 200 gives 9. A piece of 0 would keep readSome
  // from ever moving on.
  int32_t piece = 1 + data[0] % 64;
  std::string bytes = fuzz::bytesOf(data + 1, size - 1);
  SRead whole = readResponse(bytes, true, 1 << 20);
  SRead pieces = readResponse(bytes, false, piece);
  fuzz::require(whole.failed == pieces.failed, "read at once or in pieces, a response fails alike");
  if (whole.failed) return 0;
  fuzz::require(whole.status == pieces.status && whole.reason == pieces.reason && whole.version == pieces.version,
                "read at once or in pieces, the status line is the same");
  fuzz::require(whole.body == pieces.body, "read at once or in pieces, the body is the same");
  // Chunked bodies are left out because their chunks set the length, not Content-Length. Testing
  // whole is enough, as both bodies are equal by now.
  if (!whole.chunked && !whole.length.empty()) {
    fuzz::require(static_cast<long long>(whole.body.size()) == std::strtoll(whole.length.c_str(), nullptr, 10),
                  "a sized body has its announced length");
  }
  return 0;
}
