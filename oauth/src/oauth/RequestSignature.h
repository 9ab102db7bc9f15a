#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "veko/uri/IURI.h"

namespace oauth {

// Decoded name and value pairs, in their order; a name may come again.
using Parameters = std::vector<std::pair<std::string, std::string>>;

// The pairs of an application/x-www-form-urlencoded text (a query): split
// at "&", each at its first "=", "+" read as a space, then percent-decoded
// (RFC 5849, 3.4.1.3.1).
Parameters formPairs(const std::string& encoded);

// The base string URI (RFC 5849, 3.4.1.2): scheme and host in lower case,
// the port only when it is not the scheme's default, the path as sent ("/"
// for none); no query, no fragment.
std::string baseStringUri(const veko::IURI& uri);

// The signature base string (RFC 5849, 3.4.1.1): the method, the base
// string URI and the parameters normalized (3.4.1.3.2: each name and value
// encoded, sorted by name, then by value), each part encoded.
std::string signatureBaseString(const std::string& method, const std::string& baseUri, const Parameters& parameters);

// HMAC-SHA1 (RFC 5849, 3.4.2) of the base string, keyed with both secrets,
// in Base64.
std::string hmacSha1Signature(const std::string& baseString, const std::string& consumerSecret,
                              const std::string& tokenSecret);

struct SSigning {
  std::string method = "GET";
  std::string consumerKey, consumerSecret, token, tokenSecret;
  std::string nonce;
  int64_t timestamp = 0;
};

// The request address signed for HMAC-SHA1, laid out as liboauth lays it
// out: baseUri "?" and every parameter with the protocol parameters
// (oauth_consumer_key, oauth_nonce, oauth_signature_method, oauth_timestamp,
// oauth_token, oauth_version 1.0), encoded and sorted, oauth_signature
// last. A protocol parameter the caller gives is not added again.
std::string signedAddress(const std::string& baseUri, Parameters parameters, const SSigning& signing);

} // namespace oauth
