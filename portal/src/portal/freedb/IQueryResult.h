#pragma once

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace portal::freedb {

// One match of a CDDB disc query.
class IQueryResult : public virtual veko::IBase {
public:
  virtual veko::String getCategory() = 0;
  virtual veko::String getDiscId() = 0;
  virtual veko::String getArtist() = 0;
  virtual veko::String getTitle() = 0;
  virtual veko::String getExtra() = 0;
};

} // namespace portal::freedb
