#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/streams/ISerializable.h"
#include "veko/text/String.h"

namespace qmx2::common {

// One audio stream of a medium.
class IAudioInfo : public virtual veko::IBase, public virtual veko::ISerializable {
public:
  // The number setAudioStream takes.
  virtual int32_t getIndex() = 0;
  // "und" when undetermined.
  virtual veko::String getLanguage() = 0;
  virtual veko::String getName() = 0;
};

} // namespace qmx2::common
