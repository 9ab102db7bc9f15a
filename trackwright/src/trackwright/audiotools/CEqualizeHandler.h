#pragma once

#include "aud/IEqualize.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/win32/IDynamicLibrary.h"

namespace trackwright {

// The audio-tools library with its equaliser creator resolved.
class CEqualizeHandler : public veko::CObject {
public:
  // Throws veko::CError when the library or the function is missing.
  CEqualizeHandler();
  ~CEqualizeHandler() override;

  // The caller owns the object and ends it with destroy(); null when the
  // library gives none.
  aud::IEqualize* createEqualizer();

private:
  veko::P<veko::IDynamicLibrary> library;
  aud::IEqualize* (*createFunction)() = nullptr;
};

} // namespace trackwright
