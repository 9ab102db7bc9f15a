#pragma once

#include <cstdint>

#include "trackwright/dyrapp/IDisc.h"

namespace dyrapp {

// An audio CD: tracks in blocks of 1/75 s, as the engine counts them.
class IAudioCDDisc : public virtual IDisc {
public:
  virtual int32_t getSegmentCount() = 0;
  virtual int32_t getTrackStartBlocks(int32_t track) = 0;
  virtual int32_t getTrackLengthBlocks(int32_t track) = 0;
  virtual int32_t getTrackPregap(int32_t track) = 0;
};

} // namespace dyrapp
