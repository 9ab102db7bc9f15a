#pragma once

#include "veko/win32/IDynamicLibrary.h"

namespace soundtouch::handler {

// The 13 C functions of one loaded library, looked up once by name so the
// calls per block go straight through; a function the library lacks is
// null and reported when it is called.
struct SoundTouchFunctions {
  void* (*createInstance)() = nullptr;
  void (*destroyInstance)(void*) = nullptr;
  int (*setSampleRate)(void*, unsigned int) = nullptr;
  int (*setChannels)(void*, unsigned int) = nullptr;
  void (*setTempo)(void*, float) = nullptr;
  void (*setRate)(void*, float) = nullptr;
  void (*setPitch)(void*, float) = nullptr;
  int (*setSetting)(void*, int, int) = nullptr;
  void (*putSamples)(void*, const short*, unsigned int) = nullptr;
  unsigned int (*receiveSamples)(void*, short*, unsigned int) = nullptr;
  unsigned int (*numSamples)(void*) = nullptr;
  void (*flush)(void*) = nullptr;
  void (*clear)(void*) = nullptr;
};

// Debian builds the library for float samples: its plain putSamples and
// receiveSamples take floats, the _i16 pair takes our 16-bit samples.
inline constexpr const char* PutSamplesName = "soundtouch_putSamples_i16";
inline constexpr const char* ReceiveSamplesName = "soundtouch_receiveSamples_i16";

// All null without a library.
SoundTouchFunctions resolveSoundTouchFunctions(veko::IDynamicLibrary* library);

} // namespace soundtouch::handler
