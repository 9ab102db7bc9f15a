#pragma once

#include <cstdint>

#include "veko/gui/core/ICoreModalFrameWindow.h"
#include "veko/gui/windows/IModalFrameWindow.h"
#include "veko/gui/win32/windows/CCoreFrameWindow.h"

namespace veko::gui::win32 {

// A frame that runs the GUI thread's main loop itself until it is ended,
// its owner disabled meanwhile. Only the outermost runModal saves the
// owner's state and restores it, so nested loops leave the owner enabled
// again at the end; a quit request ends the loop and stays pending for the
// loop outside.
class CCoreModalFrameWindow : public CCoreFrameWindow, public virtual ICoreModalFrameWindow {
public:
  static P<CCoreModalFrameWindow> create(IModalFrameWindow* frame, IWin32WindowSystem* windowSystem,
                                         const P<IValueList>& parameters);

  CCoreModalFrameWindow(IModalFrameWindow* frame, GtkWidget* window, IWin32WindowSystem* windowSystem);
  ~CCoreModalFrameWindow() override;

  void setCloseResult(int32_t result) override { closeResult = result; }
  int32_t runModal() override;
  void endModal(int32_t result) override;

  bool onCloseRequest(SMessageContext& context) override;
  int32_t getModalDepth() const { return modalDepth; }

protected:
  void doSetVisible(bool visible) override;

private:
  void reenableOwner();

  IModalFrameWindow* modalFrame;
  P<IWindow> owner;
  int32_t modalDepth = 0;
  bool ended = false;
  bool ownerWasEnabled = false;
  int32_t result = 0;
  int32_t closeResult;
};

} // namespace veko::gui::win32
