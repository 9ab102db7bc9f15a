/*
 * Creates an easy handle after the global set-up, attaches an error buffer to it and frees it on
 * destruction. Failed option calls become a CURLException through check.
 */
#include "curlpp/CURLBase.h"

#include <curl/curl.h>

#include "curlpp/CCURLInitializer.h"
#include "curlpp/CURLException.h"

namespace curlpp {


CURLBase::CURLBase() {
  getCURLInitializer()->ensureInitialized();
  handle = curl_easy_init();
  if (!handle) {
    throw CURLException(veko::String::fromLiteral("Failed to initilize Curl"),
                        veko::String::fromLiteral(CurlExceptionType), 2);
  }
  registerErrorBuffer();
}

CURLBase::~CURLBase() {
  if (handle) curl_easy_cleanup(handle);
}

void CURLBase::registerErrorBuffer() {
  // Emptied first, so getErrorText gives "" until libcurl writes a message. After reset the buffer
  // must be registered again.
  errorBuffer[0] = 0;
  check(curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer));
}

void CURLBase::reset() { curl_easy_reset(handle); }
CURL* CURLBase::getHandle() { return handle; }

void CURLBase::check(int code) {
  if (code != CURLE_OK) {
    throw CURLException(curlErrorText(code), veko::String::fromLiteral(CurlExceptionType), code);
  }
}

} // namespace curlpp
