#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace curlpp::http {

class IHTTPHeader : public virtual veko::IBase {
public:
  virtual int32_t getStatusCode() = 0;
  virtual veko::String getReasonPhrase() = 0;
  // Field names compare without case; a missing field gives "".
  virtual veko::String getField(const veko::String& name) = 0;
};

} // namespace curlpp::http
