#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko::media {

class CVolumeInfo;

// Receives what an input device records, block by block, on the device's
// audio thread.
class IAudioInDeviceListener : public virtual IBase {
public:
  // Interleaved PCM, valid only during the call; (null, 0) while the device
  // is paused. False asks the device to stop.
  virtual bool onSamples(const void* bytes, int32_t count) = 0;
  // The levels of the block; null for more than two channels. A listener
  // that keeps the object takes a reference.
  virtual void onVolume(CVolumeInfo* volume) = 0;
};

} // namespace veko::media
