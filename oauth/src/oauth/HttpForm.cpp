#include "oauth/HttpForm.h"

#include <cstddef>
#include <oauth.h>

#include <openssl/rand.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>
#include <strings.h>

#include "curlpp/http/CHTTPBaseRequest.h"
#include "curlpp/http/CHTTPBaseResponse.h"
#include "curlpp/http/CHTTPClient.h"
#include "veko/streams/CStringInStream.h"

namespace oauth {

SHttpReply postForm(const std::string& url, const std::string& body) {
  veko::P<curlpp::http::IHTTPClient> client;
  curlpp::http::createHttpClient(client);
  auto request = veko::makeP<curlpp::http::CHTTPRawPostRequest>(
      veko::String::fromUTF8(url), veko::createStringInStream(body.c_str()).get(),
      veko::String::fromLiteral("application/x-www-form-urlencoded"));
  auto response = veko::makeP<curlpp::http::CHTTPResponse>();
  SHttpReply reply;
  reply.status = client->perform(request.get(), response.get());
  reply.body = response->getBodyText().toStdString();
  return reply;
}

std::string percentEncode(const std::string& text) {
  char* escaped = oauth_url_escape(text.c_str());
  std::string out = escaped ? escaped : "";
  std::free(escaped);
  return out;
}

std::string percentDecode(const std::string& text) {
  size_t length = 0;
  char* plain = oauth_url_unescape(text.c_str(), &length);
  std::string out = plain ? std::string(plain, length) : std::string();
  std::free(plain);
  return out;
}

std::string randomHex(int bytes) {
  std::vector<unsigned char> random(static_cast<size_t>(bytes));
  if (RAND_bytes(random.data(), bytes) != 1) throw std::runtime_error("no random bytes");
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : random) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

bool findPair(const std::string& text, const std::string& name, std::string& value) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    std::string pair = text.substr(start, end - start);
    size_t equals = pair.find('=');
    std::string key = pair.substr(0, equals);
    if (key.size() == name.size() && ::strncasecmp(key.c_str(), name.c_str(), name.size()) == 0) {
      value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
      return true;
    }
    start = end + 1;
  }
  return false;
}

} // namespace oauth
