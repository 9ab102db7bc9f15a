#pragma once

#include "veko/errors/CException.h"

namespace oauth {

// A failed step of the OAuth 1.0 sign-in or of the token cache; the type is
// "oauth.exception", or that + "." + the problem the service reported.
class COAuthException : public veko::CException {
public:
  COAuthException(const veko::String& message, const veko::String& type) : veko::CException(message, type) {}
  veko::P<veko::CException> clone() const override {
    return veko::P<veko::CException>(new COAuthException(*this), veko::adoptRef);
  }
};

inline constexpr const char* OAuthExceptionType = "oauth.exception";

} // namespace oauth
