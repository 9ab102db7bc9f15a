#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace portal {

// An event told to portal listeners. Transfer progress: kind 1 download,
// 2 upload; the values are total bytes, bytes so far and bytes per second
// (-1 when unknown).
class ICallbackData : public virtual veko::IBase {
public:
  enum Kind : int32_t { DownloadProgress = 1, UploadProgress = 2 };

  virtual int32_t getKind() = 0;
  virtual veko::String getText() = 0;
  virtual int64_t getValue1() = 0;
  virtual int64_t getValue2() = 0;
  virtual int64_t getValue3() = 0;
};

} // namespace portal
