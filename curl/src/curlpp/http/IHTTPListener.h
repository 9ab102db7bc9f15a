#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/uri/IURI.h"

namespace curlpp::http {

class IHTTPListener : public virtual veko::IBase {
public:
  // A followed 302; the answer does not change the transfer.
  virtual bool onRedirect(veko::IURI* location) = 0;
  virtual void onFinished(veko::IURI* uri) = 0;
  // kind 0 download, 1 upload; speed -1 when not representable; false aborts.
  virtual bool onProgress(int32_t kind, int64_t total, int64_t now, int64_t speed) = 0;
};

} // namespace curlpp::http
