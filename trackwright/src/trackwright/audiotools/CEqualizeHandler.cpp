/*
 * Resolves the creator once at construction, so a missing export fails there and later creations
 * are plain indirect calls.
 */
#include "trackwright/audiotools/CEqualizeHandler.h"

#include "trackwright/audiotools/AudioToolsLibrary.h"

namespace trackwright {

CEqualizeHandler::CEqualizeHandler() : library(loadAudioToolsLibrary()) {
  createFunction = reinterpret_cast<aud::IEqualize* (*)()>(resolveAudioToolsFunction(*library, "createEqualizer"));
}

CEqualizeHandler::~CEqualizeHandler() {
  // Cleared first, since it points into the library.
  createFunction = nullptr;
  library = nullptr;
}

aud::IEqualize* CEqualizeHandler::createEqualizer() { return createFunction(); }

} // namespace trackwright
