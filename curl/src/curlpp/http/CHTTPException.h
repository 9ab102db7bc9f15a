#pragma once

#include <cstdint>

#include "veko/errors/CException.h"

namespace curlpp::http {

// The type of the error of a body longer than its response's limit.
inline constexpr const char* BodyLimitExceptionType = "curlpp.http.BodyTooLong";

// A response whose post-processing failed, with its HTTP status code.
class CHTTPException : public veko::CException {
public:
  CHTTPException(const veko::String& message, const veko::String& type, int32_t status);
  veko::P<veko::CException> clone() const override;
  int32_t getStatusCode() const { return status; }

private:
  int32_t status;
};

} // namespace curlpp::http
