#pragma once

#include "qmx2/sources/IEncodeListener.h"
#include "trackwright.h"
#include "veko/base/CObject.h"

// Hands the encoder's progress to the host's callback; no callback means go on.
class CAudioFormatListenerCallback : public veko::CObject, public virtual qmx2::common::IEncodeListener {
public:
  explicit CAudioFormatListenerCallback(TRACKWRIGHT_EncodeProgressCallback callback) : callback(callback) {}
  bool onProgress(double progress, int32_t reserved) override {
    return callback ? callback(progress, reserved) != 0 : true;
  }

private:
  const TRACKWRIGHT_EncodeProgressCallback callback;
};
