/*
 * Receives the files dropped on a window as one event.
 */
#pragma once

#include "veko/base/IBase.h"

namespace veko::gui {

class IFileDropEvent;

class IFileDropListener : public virtual IBase {
public:
  virtual void onFileDrop(IFileDropEvent* event) = 0;
};

} // namespace veko::gui
