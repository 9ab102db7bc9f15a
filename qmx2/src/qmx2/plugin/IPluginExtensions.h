#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/streams/ISerializable.h"
#include "veko/text/String.h"

namespace qmx2::common {

// A plug-in's file extensions, lower case, without a leading dot.
class IPluginExtensions : public virtual veko::IBase, public virtual veko::ISerializable {
public:
  virtual int32_t getCount() = 0;
  // index below getCount.
  virtual veko::String getExtension(int32_t index) = 0;
};

} // namespace qmx2::common
