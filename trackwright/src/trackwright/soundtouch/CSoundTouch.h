#pragma once

#include <cstdint>

#include "trackwright/soundtouch/SoundTouchFunctions.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/win32/IDynamicLibrary.h"

namespace soundtouch::handler {

// One instance of the library, called through the functions looked up once
// per library. Samples are interleaved signed 16-bit values.
class CSoundTouch : public veko::CObject {
public:
  // Without a library, the handler's. Throws veko::CError when there is no
  // library, no create function or the instance is not made.
  CSoundTouch(int32_t sampleRate, int32_t channelCount, veko::IDynamicLibrary* library = nullptr);
  ~CSoundTouch() override;

  void clear();
  void flush();
  uint32_t numSamples();
  // Nothing for missing samples or no frames.
  void putSamples(const int16_t* samples, uint32_t frames);
  // -1 without calling the library for a missing buffer or no room.
  int32_t receiveSamples(int16_t* buffer, uint32_t maxFrames);
  void setTempo(float tempo);
  void setRate(float rate);
  void setPitch(float pitch);
  bool setSetting(int32_t id, int32_t value);

private:
  // The function, or "Could not find function in dll: Functionname: <name>"
  // thrown when the library lacks it.
  template <typename Function>
  Function need(Function function, const char* name) {
    if (!function) missing(name);
    return function;
  }
  [[noreturn]] void missing(const char* name);

  veko::P<veko::IDynamicLibrary> library;
  SoundTouchFunctions functions;
  void* instance = nullptr;
};

} // namespace soundtouch::handler
