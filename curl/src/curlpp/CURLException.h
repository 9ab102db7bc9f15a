#pragma once

#include <cstdint>

#include "veko/errors/CException.h"

namespace curlpp {

// A failure of a libcurl call, with its CURLcode (or the form code of a
// multipart part). Types: "curlpp.curl.exception" for libcurl calls,
// "curlpp.curl.form.exception" for form parts.
class CURLException : public veko::CException {
public:
  CURLException(const veko::String& message, const veko::String& type, int32_t code);
  veko::P<veko::CException> clone() const override;
  int32_t getCode() const { return code; }

private:
  int32_t code;
};

// The text of a CURLFORMcode (0 to 7); any other code throws CException.
veko::String curlFormCodeText(int32_t code);
// curl_easy_strerror of the code, as a code-page String.
veko::String curlErrorText(int32_t code);

extern const char* const CurlExceptionType;      // "curlpp.curl.exception"
extern const char* const CurlFormExceptionType;  // "curlpp.curl.form.exception"

} // namespace curlpp
