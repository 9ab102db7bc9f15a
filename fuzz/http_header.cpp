// Response heads as the HTTP client gets them from libcurl, line by line,
// and the body after them into a response with a small memory limit. An
// accepted status line printed again gives the same status; a body is kept
// whole or refused exactly when it passes the limit.
#include <cstdio>

#include "FuzzSupport.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPHeader.h"
#include "veko/errors/CException.h"

using namespace veko;
using curlpp::http::CHTTPHeader;

namespace {

constexpr int64_t Limit = 1024;

// Parses the status line and the fields; the blank line ends the head.
// Returns the offset of the body, or npos when the head was refused.
size_t parseHead(CHTTPHeader& header, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    end = end == std::string::npos ? bytes.size() : end + 1;
    std::string line = bytes.substr(at, end - at);
    at = end;
    try {
      header.parse(String::fromCodePage(line.data(), static_cast<int32_t>(line.size())));
    } catch (const CException&) {
      return std::string::npos;
    }
    if (line == "\r\n" || line == "\n") break;
  }
  return at;
}

void checkStatusLine(CHTTPHeader& header) {
  fuzz::require(header.getStatusCode() >= 0 && header.getStatusCode() <= 999, "a status code has three digits");
  char code[8];
  std::snprintf(code, sizeof code, " %03d ", header.getStatusCode());
  String printed = header.getVersion() + code + header.getReasonPhrase() + "\r\n";
  P<CHTTPHeader> again = makeP<CHTTPHeader>();
  try {
    again->parse(printed);
  } catch (const CException&) {
    fuzz::require(false, "a printed status line parses");
  }
  fuzz::require(again->getStatusCode() == header.getStatusCode() &&
                    again->getReasonPhrase().equals(header.getReasonPhrase()),
                "a printed status line gives the same status");
}

void checkBody(const std::string& body) {
  P<curlpp::http::CHTTPResponse> response = makeP<curlpp::http::CHTTPResponse>();
  response->setMaxBodySize(Limit);
  int64_t written = 0;
  // Pieces of 100 bytes, as libcurl hands them on.
  for (size_t at = 0; at < body.size(); at += 100) {
    auto n = static_cast<int32_t>(std::min<size_t>(100, body.size() - at));
    try {
      response->write(body.data() + at, n);
      written += n;
    } catch (const CException&) {
      fuzz::require(written + n > Limit, "only a body past the limit is refused");
      return;
    }
  }
  fuzz::require(written <= Limit, "a body past the limit is refused");
  fuzz::require(response->getBody()->getSize() == written, "a kept body is whole");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  std::string bytes = fuzz::bytesOf(data, size);
  P<CHTTPHeader> header = makeP<CHTTPHeader>();
  size_t body = parseHead(*header, bytes);
  if (body == std::string::npos) return 0;
  if (!header->getVersion().isEmpty()) checkStatusLine(*header);
  checkBody(bytes.substr(body));
  return 0;
}
