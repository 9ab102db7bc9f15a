#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"
#include "veko/uri/IURI.h"

namespace curlpp::http {

class IHTTPClient;

// What to send: it configures the client for one transfer.
class IHTTPRequest : public virtual veko::IBase {
public:
  virtual veko::P<veko::IURI> getURI() = 0;
  virtual void setHeader(const veko::String& name, const veko::String& value) = 0;
  virtual void applyTo(IHTTPClient* client) = 0;
};

} // namespace curlpp::http
