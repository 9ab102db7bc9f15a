/*
 * Wraps one native stretcher instance behind typed calls. The constructor settles library and
 * function table, creates the instance and sets its rate and channels; each later call passes its
 * function pointer through need, which throws for a missing one. A library that lacks a function
 * therefore fails at the first call that wants it, not at load, except for those the constructor
 * itself uses.
 */
#include "trackwright/soundtouch/CSoundTouch.h"

#include <string>

#include "trackwright/app/Latin1.h"
#include "trackwright/soundtouch/CSoundTouchHandler.h"
#include "veko/errors/CException.h"
#include "veko/log/ILogManager.h"

namespace soundtouch::handler {

using trackwright::lit;

CSoundTouch::CSoundTouch(int32_t sampleRate, int32_t channelCount, veko::IDynamicLibrary* given) {
  // A library passed in gets its functions resolved here; otherwise library and table both come
  // from the shared handler, so the two belong together either way.
  if (given) {
    library = given;
    functions = resolveSoundTouchFunctions(given);
  } else {
    veko::P<CSoundTouchHandler> handler = CSoundTouchHandler::getInstance();
    library = handler->getLibrary();
    functions = handler->getFunctions();
  }
  if (!library) throw veko::CError(lit("Could not load soundtouch library."));
  if (!functions.createInstance) throw veko::CError(lit("could not load link create function for: soundtouch"));
  instance = functions.createInstance();
  if (!instance) throw veko::CError(lit("could not load link create object for: soundtouch"));
  need(functions.setSampleRate, "soundtouch_setSampleRate")(instance, static_cast<unsigned int>(sampleRate));
  need(functions.setChannels, "soundtouch_setChannels")(instance, static_cast<unsigned int>(channelCount));
}

CSoundTouch::~CSoundTouch() {
  if (instance && library) {
    // A missing function is logged rather than thrown as elsewhere, since an exception leaving a
    // destructor ends the program.
    if (functions.destroyInstance) {
      functions.destroyInstance(instance);
    } else {
      veko::getLogManager()->error(lit("soundtouch_effects"), lit("Could not load link to destroy object."));
    }
  }
  instance = nullptr;
  // Released only after destroyInstance has run, because that function's code lives in the
  // library.
  library = nullptr;
}

void CSoundTouch::missing(const char* name) {
  std::string text = std::string("Could not find function in dll: Functionname: ") + name;
  if (!library) text += " (DLL not loaded)";
  throw veko::CError(veko::String::fromLatin1(text.c_str()));
}

void CSoundTouch::clear() { need(functions.clear, "soundtouch_clear")(instance); }

void CSoundTouch::flush() { need(functions.flush, "soundtouch_flush")(instance); }

uint32_t CSoundTouch::numSamples() { return need(functions.numSamples, "soundtouch_numSamples")(instance); }

// The count is in frames, not values: 100 frames of two channels read 200 values from samples.
void CSoundTouch::putSamples(const int16_t* samples, uint32_t frames) {
  if (!samples || frames == 0) return;
  need(functions.putSamples, PutSamplesName)(instance, samples, frames);
}

int32_t CSoundTouch::receiveSamples(int16_t* buffer, uint32_t maxFrames) {
  // The -1 sets a refused call apart from 0, which means that no output is ready yet.
  if (!buffer || maxFrames == 0) return -1;
  return static_cast<int32_t>(need(functions.receiveSamples, ReceiveSamplesName)(instance, buffer, maxFrames));
}

void CSoundTouch::setTempo(float tempo) { need(functions.setTempo, "soundtouch_setTempo")(instance, tempo); }

void CSoundTouch::setRate(float rate) { need(functions.setRate, "soundtouch_setRate")(instance, rate); }

void CSoundTouch::setPitch(float pitch) { need(functions.setPitch, "soundtouch_setPitch")(instance, pitch); }

bool CSoundTouch::setSetting(int32_t id, int32_t value) {
  return need(functions.setSetting, "soundtouch_setSetting")(instance, id, value) != 0;
}

} // namespace soundtouch::handler
