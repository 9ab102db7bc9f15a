#pragma once

#include <cstdint>

#include "veko/text/String.h"

namespace ced {

// The host's frame that shows an embedded wizard; implemented by the host.
// Texts are valid only during the call.
class IParentFrame {
public:
  virtual ~IParentFrame() = default;
  // The GtkWidget inside which the wizard lays out its windows (the
  // host's plug).
  virtual void* getWindowHandle() = 0;
  virtual void setFrameTitle(const veko::String& title) = 0;
  virtual void setPageTitle(const veko::String& title) = 0;
  virtual void setPageDescription(const veko::String& description) = 0;
  // A page has become current: the host reads the navigation state again.
  virtual void navigationChanged() = 0;
  // The wizard wants to be closed and the user did not cancel.
  virtual void requestClose() = 0;
  // The owner gives the frame up.
  virtual void release() = 0;
  // A modal run of the editor (a dialog, a message box, a file chooser, a
  // modal frame) began; runs counts those going on, this one too. Its grab
  // does not reach a host in another program: the host keeps its own
  // windows from input until the runs end.
  virtual void modalRunBegins(int32_t runs) = 0;
  // A modal run ended; runs counts those still going on (0: none).
  virtual void modalRunEnds(int32_t runs) = 0;
};

} // namespace ced
