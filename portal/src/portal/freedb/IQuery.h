#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace portal::freedb {

// The table of contents of a disc to query, in frames of 1/75 s.
class IQuery : public virtual veko::IBase {
public:
  virtual void addTrack(int64_t start, int64_t leadIn, int64_t length) = 0;
  virtual uint32_t computeDiscId() = 0;
  virtual veko::String getCommand() = 0;
};

} // namespace portal::freedb
