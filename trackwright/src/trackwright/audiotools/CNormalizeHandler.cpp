/*
 * Binds both loudness exports at construction; the methods then only call through the stored
 * pointers, which hold while the library member does.
 */
#include "trackwright/audiotools/CNormalizeHandler.h"

#include "trackwright/audiotools/AudioToolsLibrary.h"

namespace trackwright {

CNormalizeHandler::CNormalizeHandler() : library(loadAudioToolsLibrary()) {
  // A throw from either lookup ends construction, and the library member already built is
  // released.
  createFunction = reinterpret_cast<aud::INormalizeAnalysator* (*)()>(
      resolveAudioToolsFunction(*library, "createNormalizeAnalysator"));
  convertFunction = reinterpret_cast<double (*)(double)>(resolveAudioToolsFunction(*library, "convertDeltaDBValue"));
}

CNormalizeHandler::~CNormalizeHandler() {
  createFunction = nullptr;
  convertFunction = nullptr;
  library = nullptr;
}

aud::INormalizeAnalysator* CNormalizeHandler::createNormalizeAnalysator() { return createFunction(); }

double CNormalizeHandler::convertDeltaDBValue(double delta) { return convertFunction(delta); }

} // namespace trackwright
