#pragma once

#include <cstdint>

#include "veko/gui/windows/IFrameWindow.h"

namespace veko::gui {

// A frame that runs modally through its core window.
class IModalFrameWindow : public virtual IFrameWindow {
public:
  virtual void setCloseResult(int32_t result) = 0;
  // The result when the user closes the window.
  virtual int32_t getCloseResult() = 0;
  virtual int32_t runModal() = 0;
  virtual void endModal(int32_t result) = 0;
};

} // namespace veko::gui
