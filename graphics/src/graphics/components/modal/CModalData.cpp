#include "graphics/components/modal/CModalData.h"

#include <wx/utils.h>

namespace graphics::components {

void CDialogModalData::run() {
  // The disabler's end re-enables the other windows however the loop ends.
  wxWindowDisabler disabler(window);
  loop.Run();
}

void CDialogModalData::endModal(int32_t code) {
  returnCode = code;
  stopLoop();
}

void CDialogModalData::stopLoop() {
  if (loop.isInsideRun()) loop.ScheduleExit(0);
}

veko::P<CModalFrameModalData> CModalFrameModalData::create(wxWindow* frame) {
  return veko::makeP<CModalFrameModalData>(frame);
}

} // namespace graphics::components
