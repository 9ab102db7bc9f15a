#pragma once

#include "trackwright/soundtouch/SoundTouchFunctions.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/win32/IDynamicLibrary.h"

namespace soundtouch::handler {

// SoundTouch's own C interface: Debian's libsoundtouch1 ships it.
inline constexpr const char* SoundTouchSoname = "libSoundTouchDll.so.1";

// Loads the time-stretch library once per process and looks its functions
// up once.
class CSoundTouchHandler : public veko::CObject {
public:
  // Throws veko::CError "Could not load soundtouch library." when the
  // library does not load.
  explicit CSoundTouchHandler(const char* soname = SoundTouchSoname);
  ~CSoundTouchHandler() override;

  static veko::P<CSoundTouchHandler> getInstance();

  veko::P<veko::IDynamicLibrary> getLibrary() const { return library; }
  const SoundTouchFunctions& getFunctions() const { return functions; }

private:
  veko::P<veko::IDynamicLibrary> library;
  SoundTouchFunctions functions;
};

} // namespace soundtouch::handler
