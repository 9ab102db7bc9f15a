// Exports of the embedded cover editor: each one goes through the
// application object's handler, whose first use starts the GUI module.
#include "trackwright.h"
#include "trackwright/app/CApp.h"
#include "trackwright/frame/ExportFrame.h"
#include "veko/errors/CException.h"

using trackwright::CApp;

namespace {

veko::P<CApp> app() { return trackwright::currentApp() ? trackwright::currentApp() : CApp::getInstance(); }

} // namespace

extern "C" {

void TRACKWRIGHT_EMBEDDEDCOVEREDITOR_Idle(void) {
  // Called from the host's idle loop: the last-error record is left alone,
  // and a failure (no GUI module, no display) is logged, never thrown.
  try {
    app()->getCoverEditorHandler()->processIdle();
  } catch (const veko::CException& e) {
    trackwright::reportFailure(e.getMessage());
  } catch (...) {
    trackwright::reportFailure(veko::String::fromLatin1("TRACKWRIGHT_EMBEDDEDCOVEREDITOR_Idle failed"));
  }
}

} // extern "C"
