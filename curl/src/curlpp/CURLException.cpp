/*
 * Carries a libcurl failure as an exception with its numeric code, and turns such codes into text.
 * Form codes are looked up in a local table, the others through curl_easy_strerror.
 */
#include "curlpp/CURLException.h"

#include <curl/curl.h>

#include "curlpp/CurlText.h"
#include "veko/text/CStringFormat.h"

namespace curlpp {

const char* const CurlExceptionType = "curlpp.curl.exception";
const char* const CurlFormExceptionType = "curlpp.curl.form.exception";

CURLException::CURLException(const veko::String& message, const veko::String& type, int32_t c)
    : veko::CException(message, type), code(c) {}

// Copies the full type, so the code survives when the error is kept as a plain CException.
veko::P<veko::CException> CURLException::clone() const {
  return veko::P<veko::CException>(new CURLException(*this), veko::adoptRef);
}

veko::String curlFormCodeText(int32_t code) {
  static const char* const texts[] = {"OK", "Memory", "Option Twice", "NULL", "Unknown option", "Incomplete",
                                      "Illegal array", "Disable"};
  // The code is the index into texts: 3 gives "NULL", while 8 or -1 throws with the number in the
  // message.
  if (code >= 0 && code <= 7) return veko::String::fromLiteral(texts[code]);
  veko::CStringFormat format(veko::String::fromLiteral("Unknown CURLFORMCode (%d)"));
  format << code;
  throw veko::CException(format.getResult(), veko::String::fromLiteral(""));
}

veko::String curlErrorText(int32_t code) { return fromCodePage(curl_easy_strerror(static_cast<CURLcode>(code))); }

} // namespace curlpp
