#pragma once

#include "aud/INormalizeAnalysator.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/win32/IDynamicLibrary.h"

namespace trackwright {

// The audio-tools library with its loudness analyser and level conversion.
class CNormalizeHandler : public veko::CObject {
public:
  // Throws veko::CError when the library or a function is missing.
  CNormalizeHandler();
  ~CNormalizeHandler() override;

  // The caller owns the object and ends it with destroy().
  aud::INormalizeAnalysator* createNormalizeAnalysator();
  // A level difference as a gain scaled by 32767.
  double convertDeltaDBValue(double delta);

private:
  veko::P<veko::IDynamicLibrary> library;
  aud::INormalizeAnalysator* (*createFunction)() = nullptr;
  double (*convertFunction)(double) = nullptr;
};

} // namespace trackwright
