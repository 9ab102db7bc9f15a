#include "veko/gui/win32/windows/CCoreModalFrameWindow.h"

#include "veko/system/ISystem.h"

namespace veko::gui::win32 {

P<CCoreModalFrameWindow> CCoreModalFrameWindow::create(IModalFrameWindow* frame, IWin32WindowSystem* ws,
                                                       const P<IValueList>& parameters) {
  GtkWidget* window = createNativeWindow(frame, parameters, false);
  return makeP<CCoreModalFrameWindow>(frame, window, ws);
}

CCoreModalFrameWindow::CCoreModalFrameWindow(IModalFrameWindow* frame, GtkWidget* w, IWin32WindowSystem* ws)
    : CCoreFrameWindow(frame, w, true, ws), modalFrame(frame), owner(frame->getOwner()),
      closeResult(frame->getCloseResult()) {}

CCoreModalFrameWindow::~CCoreModalFrameWindow() { owner = nullptr; }

int32_t CCoreModalFrameWindow::runModal() {
  P<CCoreModalFrameWindow> keep(this);
  bool outermost = modalDepth == 0;
  if (outermost) {
    ownerWasEnabled = false;
    if (owner) {
      ownerWasEnabled = owner->isEnabled();
      owner->setEnabled(false);
    }
    ended = false;
  }
  raise();
  setFocus();
  ++modalDepth;
  P<ISystem> system = getSystem();
  // One blocking iteration of the GUI thread's context at a time: GTK's
  // events and, through the loop source, the platform's messages, timers
  // and workers are served while the loop runs.
  while (!ended && !(system && system->isQuitRequested())) g_main_context_iteration(nullptr, TRUE);
  --modalDepth;
  if (outermost && ownerWasEnabled) {
    owner->setEnabled(true);
    owner->raise();
    owner->setFocus();
    ownerWasEnabled = false;
  }
  return result;
}

void CCoreModalFrameWindow::endModal(int32_t value) {
  result = value;
  ended = true;
  g_main_context_wakeup(nullptr);
}

void CCoreModalFrameWindow::reenableOwner() {
  if (!ownerWasEnabled || !owner) return;
  owner->setEnabled(true);
  owner->setFocus();
}

bool CCoreModalFrameWindow::onCloseRequest(SMessageContext&) {
  if (!askClosing()) return true;
  reenableOwner();
  tellClosed();
  if (!ended) modalFrame->endModal(closeResult);
  return false;
}

void CCoreModalFrameWindow::doSetVisible(bool visible) {
  if (!visible) reenableOwner();
  CCoreFrameWindow::doSetVisible(visible);
}

} // namespace veko::gui::win32
