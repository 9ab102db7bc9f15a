/*
 * Makes one equaliser, sets it up once and ends it with its own destroy().
 */
#include "trackwright/audiotools/CApplicationEqualizer.h"

#include "veko/errors/CException.h"

namespace trackwright {

CApplicationEqualizer::CApplicationEqualizer(CEqualizeHandler* handler) : handler(handler) {
  equalizer = handler->createEqualizer();
  if (!equalizer) throw veko::CError(veko::String::fromLatin1("The audio tools library made no equalizer."));
  equalizer->init(2, 2, 44100);
}

CApplicationEqualizer::~CApplicationEqualizer() {
  // Runs before the handler member goes, while the library is still held.
  if (equalizer) equalizer->destroy();
  equalizer = nullptr;
}

} // namespace trackwright
