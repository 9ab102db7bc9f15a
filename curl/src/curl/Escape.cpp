/*
 * Percent-encodes text through libcurl, so that "a b" becomes "a%20b"; a failed call gives an
 * empty string.
 */
#include "curl/Escape.h"

#include <curl/curl.h>

#include "curlpp/CCURLInitializer.h"
#include "curlpp/CurlText.h"

namespace curl {

veko::String escapeText(const veko::String& text) {
  curlpp::getCURLInitializer()->ensureInitialized();
  std::string bytes = curlpp::codePageBytes(text);
  char* escaped = curl_easy_escape(nullptr, bytes.data(), static_cast<int>(bytes.size()));
  if (!escaped) return veko::String::fromLiteral("");
  veko::String result = curlpp::fromCodePage(escaped);
  // libcurl allocated this buffer, so curl_free must release it, after the text has been
  // converted.
  curl_free(escaped);
  return result;
}

} // namespace curl
