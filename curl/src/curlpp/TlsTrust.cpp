#include "curlpp/TlsTrust.h"

#include <curl/curl.h>

#include <cstdlib>

namespace curlpp {

int applyTlsTrust(void* curlHandle) {
  CURL* handle = static_cast<CURL*>(curlHandle);
  CURLcode code = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  if (code == CURLE_OK) code = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  const char* bundle = std::getenv("BRINDLEX_CA_BUNDLE");
  if (code == CURLE_OK && bundle && *bundle) {
    code = curl_easy_setopt(handle, CURLOPT_CAINFO, bundle);
    // The file alone: libcurl's default folder would add the system's
    // certificates (and read them all for every transfer).
    if (code == CURLE_OK) {
      code = curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
      // A TLS back end without folders has none to add.
      if (code == CURLE_NOT_BUILT_IN || code == CURLE_UNKNOWN_OPTION) code = CURLE_OK;
    }
  }
  return code;
}

} // namespace curlpp
