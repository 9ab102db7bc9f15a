#pragma once

#include <cstdint>
#include <string>

namespace oauth {

struct SHttpReply {
  int32_t status = 0;
  std::string body;
};

// A form-encoded POST of an already encoded body through the HTTP client
// (certificate and host verified); transfer failures pass through.
SHttpReply postForm(const std::string& url, const std::string& body);

// RFC 3986 percent-encoding of UTF-8 text and its reverse.
std::string percentEncode(const std::string& text);
std::string percentDecode(const std::string& text);

// Lower-case hexadecimal of `bytes` random bytes from OpenSSL's generator.
std::string randomHex(int bytes);

// The raw value of the first "&"-separated pair whose name equals `name`
// in any letter case; nothing when no pair has it.
bool findPair(const std::string& text, const std::string& name, std::string& value);

} // namespace oauth
