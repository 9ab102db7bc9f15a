#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/streams/ISerializable.h"

namespace qmx2::common {

class IAudioInfo;

// The audio streams of a medium, as a source answers getAudioStreamInfos.
class IAudioStreamInfos : public virtual veko::IBase, public virtual veko::ISerializable {
public:
  virtual int32_t getCount() = 0;
  // index below getCount.
  virtual veko::P<IAudioInfo> getAudioInfo(int32_t index) = 0;
};

} // namespace qmx2::common
