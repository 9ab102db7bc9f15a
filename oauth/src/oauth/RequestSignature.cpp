#include "oauth/RequestSignature.h"

#include <cstddef>
#include <oauth.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "oauth/HttpForm.h"

namespace oauth {

namespace {

std::string lowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

bool hasName(const Parameters& parameters, const char* name) {
  return std::any_of(parameters.begin(), parameters.end(), [&](const auto& p) { return p.first == name; });
}

// Each pair encoded, sorted by name and then by value in byte order.
std::vector<std::pair<std::string, std::string>> normalized(const Parameters& parameters) {
  std::vector<std::pair<std::string, std::string>> encoded;
  encoded.reserve(parameters.size());
  for (const auto& [name, value] : parameters) encoded.emplace_back(percentEncode(name), percentEncode(value));
  std::sort(encoded.begin(), encoded.end());
  return encoded;
}

} // namespace

Parameters formPairs(const std::string& encoded) {
  Parameters pairs;
  size_t start = 0;
  while (start < encoded.size()) {
    size_t end = std::min(encoded.find('&', start), encoded.size());
    std::string pair = encoded.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    std::replace(pair.begin(), pair.end(), '+', ' ');
    size_t equals = pair.find('=');
    pairs.emplace_back(percentDecode(pair.substr(0, equals)),
                       equals == std::string::npos ? std::string() : percentDecode(pair.substr(equals + 1)));
  }
  return pairs;
}

std::string baseStringUri(const veko::IURI& uri) {
  std::string scheme = lowerAscii(uri.getScheme().toStdString());
  std::string port = uri.hasPort() ? uri.getPortText().toStdString() : std::string();
  bool defaultPort = port.empty() || (scheme == "https" && port == "443") || (scheme == "http" && port == "80");
  std::string path = uri.getRawPath().toStdString();
  return scheme + "://" + lowerAscii(uri.getHost().toStdString()) + (defaultPort ? "" : ":" + port) +
         (path.empty() ? "/" : path);
}

std::string signatureBaseString(const std::string& method, const std::string& baseUri, const Parameters& parameters) {
  std::string joined;
  for (const auto& [name, value] : normalized(parameters)) joined += (joined.empty() ? "" : "&") + name + "=" + value;
  std::string upper = method;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return percentEncode(upper) + "&" + percentEncode(baseUri) + "&" + percentEncode(joined);
}

std::string hmacSha1Signature(const std::string& baseString, const std::string& consumerSecret,
                              const std::string& tokenSecret) {
  std::string key = percentEncode(consumerSecret) + "&" + percentEncode(tokenSecret);
  std::unique_ptr<char, decltype(&std::free)> signature(
      oauth_sign_hmac_sha1_raw(baseString.data(), baseString.size(), key.data(), key.size()), &std::free);
  return signature ? std::string(signature.get()) : std::string();
}

std::string signedAddress(const std::string& baseUri, Parameters parameters, const SSigning& signing) {
  auto add = [&](const char* name, const std::string& value) {
    if (!hasName(parameters, name)) parameters.emplace_back(name, value);
  };
  add("oauth_nonce", signing.nonce);
  add("oauth_timestamp", std::to_string(signing.timestamp));
  parameters.emplace_back("oauth_token", signing.token);
  parameters.emplace_back("oauth_consumer_key", signing.consumerKey);
  parameters.emplace_back("oauth_signature_method", "HMAC-SHA1");
  add("oauth_version", "1.0");
  std::string signature =
      hmacSha1Signature(signatureBaseString(signing.method, baseUri, parameters), signing.consumerSecret,
                        signing.tokenSecret);
  std::string address = baseUri + "?";
  for (const auto& [name, value] : normalized(parameters)) address += name + "=" + value + "&";
  return address + "oauth_signature=" + percentEncode(signature);
}

} // namespace oauth
