#include "trackwright/soundtouch/CSoundTouch.h"

#include <string>

#include "trackwright/soundtouch/CSoundTouchHandler.h"
#include "veko/errors/CException.h"
#include "veko/log/ILogManager.h"

namespace soundtouch::handler {

namespace {

veko::String lit(const char* text) { return veko::String::fromLatin1(text); }

using CreateFn = void* (*)();
using HandleFn = void (*)(void*);
using HandleIntFn = int (*)(void*, unsigned int);
using HandleFloatFn = void (*)(void*, float);
using HandleUIntFn = unsigned int (*)(void*);
using SettingFn = int (*)(void*, int, int);
using PutFn = void (*)(void*, const short*, unsigned int);
using ReceiveFn = unsigned int (*)(void*, short*, unsigned int);

// Debian builds the library for float samples: its plain putSamples and
// receiveSamples take floats, the _i16 pair takes our 16-bit samples.
const char* const PutSamplesName = "soundtouch_putSamples_i16";
const char* const ReceiveSamplesName = "soundtouch_receiveSamples_i16";

} // namespace

CSoundTouch::CSoundTouch(int32_t sampleRate, int32_t channelCount, veko::IDynamicLibrary* given) {
  library = given ? veko::P<veko::IDynamicLibrary>(given) : CSoundTouchHandler::getInstance()->getLibrary();
  if (!library) throw veko::CError(lit("Could not load soundtouch library."));
  auto create = reinterpret_cast<CreateFn>(library->getSymbol(lit("soundtouch_createInstance")));
  if (!create) throw veko::CError(lit("could not load link create function for: soundtouch"));
  instance = create();
  if (!instance) throw veko::CError(lit("could not load link create object for: soundtouch"));
  reinterpret_cast<HandleIntFn>(resolve("soundtouch_setSampleRate"))(instance, static_cast<unsigned int>(sampleRate));
  reinterpret_cast<HandleIntFn>(resolve("soundtouch_setChannels"))(instance, static_cast<unsigned int>(channelCount));
}

CSoundTouch::~CSoundTouch() {
  if (instance && library) {
    if (auto destroy = reinterpret_cast<HandleFn>(library->getSymbol(lit("soundtouch_destroyInstance")))) {
      destroy(instance);
    } else {
      veko::getLogManager()->error(lit("soundtouch_effects"), lit("Could not load link to destroy object."));
    }
  }
  instance = nullptr;
  library = nullptr;
}

void* CSoundTouch::resolve(const char* name) {
  void* function = library ? library->getSymbol(lit(name)) : nullptr;
  if (function) return function;
  std::string text = std::string("Could not find function in dll: Functionname: ") + name;
  if (!library) text += " (DLL not loaded)";
  throw veko::CError(veko::String::fromLatin1(text.c_str()));
}

void CSoundTouch::clear() { reinterpret_cast<HandleFn>(resolve("soundtouch_clear"))(instance); }

void CSoundTouch::flush() { reinterpret_cast<HandleFn>(resolve("soundtouch_flush"))(instance); }

uint32_t CSoundTouch::numSamples() { return reinterpret_cast<HandleUIntFn>(resolve("soundtouch_numSamples"))(instance); }

void CSoundTouch::putSamples(const int16_t* samples, uint32_t frames) {
  if (!samples || frames == 0) return;
  reinterpret_cast<PutFn>(resolve(PutSamplesName))(instance, samples, frames);
}

int32_t CSoundTouch::receiveSamples(int16_t* buffer, uint32_t maxFrames) {
  if (!buffer || maxFrames == 0) return -1;
  return static_cast<int32_t>(reinterpret_cast<ReceiveFn>(resolve(ReceiveSamplesName))(instance, buffer, maxFrames));
}

void CSoundTouch::setTempo(float tempo) { reinterpret_cast<HandleFloatFn>(resolve("soundtouch_setTempo"))(instance, tempo); }

void CSoundTouch::setRate(float rate) { reinterpret_cast<HandleFloatFn>(resolve("soundtouch_setRate"))(instance, rate); }

void CSoundTouch::setPitch(float pitch) { reinterpret_cast<HandleFloatFn>(resolve("soundtouch_setPitch"))(instance, pitch); }

bool CSoundTouch::setSetting(int32_t id, int32_t value) {
  return reinterpret_cast<SettingFn>(resolve("soundtouch_setSetting"))(instance, id, value) != 0;
}

} // namespace soundtouch::handler
