#pragma once

#include "veko/errors/CException.h"

namespace oauth2 {

// A failed OAuth 2.0 sign-in; the type is "oauth2.exception", or that + "."
// + the error code the service reported.
class COAuthException : public veko::CException {
public:
  COAuthException(const veko::String& message, const veko::String& type) : veko::CException(message, type) {}
  veko::P<veko::CException> clone() const override {
    return veko::P<veko::CException>(new COAuthException(*this), veko::adoptRef);
  }
};

inline constexpr const char* OAuth2ExceptionType = "oauth2.exception";

} // namespace oauth2
