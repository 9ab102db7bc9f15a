#pragma once

#include <cstdint>

#include "curlpp/http/IHTTPHeader.h"
#include "veko/base/P.h"

namespace curlpp::http {

// Takes one transfer's body, then its header, then finishes.
class IHTTPResponse : public virtual veko::IBase {
public:
  virtual void setHeader(IHTTPHeader* header) = 0;
  virtual veko::P<IHTTPHeader> getHeader() = 0;
  virtual veko::String getBodyText() = 0;
  virtual int32_t write(const void* data, int32_t length) = 0;
  virtual void finish() = 0;
};

} // namespace curlpp::http
