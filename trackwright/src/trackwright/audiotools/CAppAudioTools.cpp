// The application object's equaliser and loudness handlers.
#include "trackwright/app/CApp.h"

namespace trackwright {

veko::P<CEqualizeHandler> CApp::getEqualizeHandler() {
  if (!equalizeHandler) equalizeHandler = veko::makeP<CEqualizeHandler>();
  return equalizeHandler;
}

veko::P<CNormalizeHandler> CApp::getNormalizeHandler() {
  if (!normalizeHandler) normalizeHandler = veko::makeP<CNormalizeHandler>();
  return normalizeHandler;
}

aud::IEqualize& CApp::getEqualizer() {
  // Asking for the handler here may load the library. If that or the constructor throws, the field
  // stays null and the next call tries again.
  if (!equalizer) equalizer = veko::makeP<CApplicationEqualizer>(getEqualizeHandler().get());
  return equalizer->get();
}

// References from getEqualizer end here, as this field holds the only pointer.
void CApp::releaseEqualizer() { equalizer = nullptr; }

} // namespace trackwright
