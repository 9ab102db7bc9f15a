/*
 * Lets a plain function pointer serve as the progress listener of a beat analysis by turning its
 * byte answer into the bool that the analysis checks.
 */
#pragma once

#include <cstdint>

#include "trackwright/beats/IAubioBeatFinderListener.h"
#include "veko/base/CObject.h"

namespace trackwright {

// The host's progress callback: a one-byte answer, zero cancels.
using BeatFinderProgressCallback = uint8_t (*)(double progress);

class CAubioBeatFinderListenerCallback : public veko::CObject,
                                         public virtual aubio::analysis::IAubioBeatFinderListener {
public:
  explicit CAubioBeatFinderListenerCallback(BeatFinderProgressCallback callback) : callback(callback) {}
  // Without a callback each report answers true, so the analysis runs on.
  bool onProgress(double progress) override { return !callback || callback(progress) != 0; }

private:
  BeatFinderProgressCallback callback;
};

} // namespace trackwright
