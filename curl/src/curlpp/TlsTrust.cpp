#include "curlpp/TlsTrust.h"

#include <curl/curl.h>

#include <cstdlib>

namespace curlpp {

int applyTlsTrust(void* curlHandle) {
  CURL* handle = static_cast<CURL*>(curlHandle);
  CURLcode code = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  if (code == CURLE_OK) code = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  const char* bundle = std::getenv("BRINDLEX_CA_BUNDLE");
  if (code == CURLE_OK && bundle && *bundle) code = curl_easy_setopt(handle, CURLOPT_CAINFO, bundle);
  return code;
}

} // namespace curlpp
