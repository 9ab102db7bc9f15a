#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko::media::win32 {

// Host interface kinds. The Windows kinds (MME, DirectSound,
// WASAPI) are taken by PortAudio's Linux host APIs: ALSA for the first,
// JACK for the second; no Linux host API has the third kind.
enum HostApiKind : int32_t { HostApiAlsa = 0, HostApiJack = 1, HostApiUnused = 2 };

class IWin32AudioDevice : public virtual IBase {
public:
  // A HostApiKind.
  virtual int32_t getHostApi() = 0;
};

} // namespace veko::media::win32
