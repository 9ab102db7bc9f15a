#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko::gui {

class IDragDropTargetEvent;

// The drop-target side of a window: the back end's drop target keeps one
// event per drag over the window and hands it here. Enter, over and drop
// answer the effect the window takes (a DropEffect value, 0 for none).
class IDragDropTargetListener : public virtual IBase {
public:
  virtual int32_t onDragEnter(IDragDropTargetEvent* event) = 0;
  virtual int32_t onDragOver(IDragDropTargetEvent* event) = 0;
  virtual void onDragLeave(IDragDropTargetEvent* event) = 0;
  virtual int32_t onDrop(IDragDropTargetEvent* event) = 0;
};

} // namespace veko::gui
