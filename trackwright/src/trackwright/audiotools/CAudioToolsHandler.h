#pragma once

#include "aud/IEqualize.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/win32/IDynamicLibrary.h"

namespace audiotoolshandler {

// The audio-tools library for the media framework's audio tracks; the
// creator is resolved at each call.
class CAudioToolsHandler : public veko::CObject {
public:
  // Throws veko::CError when the library does not load.
  CAudioToolsHandler();
  ~CAudioToolsHandler() override;

  static veko::P<CAudioToolsHandler> getInstance();

  // Throws veko::CError when the library has no creator.
  aud::IEqualize* createEqualizer();

private:
  veko::P<veko::IDynamicLibrary> library;
};

} // namespace audiotoolshandler
