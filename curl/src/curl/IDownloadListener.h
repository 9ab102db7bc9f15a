#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace curl {

class IDownloadListener : public virtual veko::IBase {
public:
  // total is -1 when the size is unknown; false stops the download.
  virtual bool onDownloadData(const uint8_t* data, int32_t length, int64_t downloaded, int64_t total,
                              double speed) = 0;
};

} // namespace curl
