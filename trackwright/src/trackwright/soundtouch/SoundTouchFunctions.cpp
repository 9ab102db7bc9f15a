/*
 * Turns a loaded library into a table of typed function pointers. One template does each lookup by
 * name and casts the symbol to the type of the field it fills, so the resolver is a plain list of
 * fields and names.
 */
#include "trackwright/soundtouch/SoundTouchFunctions.h"

namespace soundtouch::handler {

namespace {

template <typename Function>
void lookUp(veko::IDynamicLibrary* library, Function& target, const char* name) {
  // The signature comes from the field alone and is not checked against the library, so the
  // declared type must match the C function.
  target = reinterpret_cast<Function>(library->getSymbol(veko::String::fromLatin1(name)));
}

} // namespace

SoundTouchFunctions resolveSoundTouchFunctions(veko::IDynamicLibrary* library) {
  SoundTouchFunctions f;
  if (!library) return f;
  lookUp(library, f.createInstance, "soundtouch_createInstance");
  lookUp(library, f.destroyInstance, "soundtouch_destroyInstance");
  lookUp(library, f.setSampleRate, "soundtouch_setSampleRate");
  lookUp(library, f.setChannels, "soundtouch_setChannels");
  lookUp(library, f.setTempo, "soundtouch_setTempo");
  lookUp(library, f.setRate, "soundtouch_setRate");
  lookUp(library, f.setPitch, "soundtouch_setPitch");
  lookUp(library, f.setSetting, "soundtouch_setSetting");
  lookUp(library, f.putSamples, PutSamplesName);
  lookUp(library, f.receiveSamples, ReceiveSamplesName);
  lookUp(library, f.numSamples, "soundtouch_numSamples");
  lookUp(library, f.flush, "soundtouch_flush");
  lookUp(library, f.clear, "soundtouch_clear");
  return f;
}

} // namespace soundtouch::handler
