#pragma once

#include "graphics/components/IEditor.h"
#include "graphics/components/operations/COperation.h"

namespace graphics::components {

// An operation that works through the editor which executes it; the
// editor binds itself before handing the operation to its history.
class COperationEditor : public COperation {
public:
  using COperation::COperation;

  void setEditor(IEditor* value) { editor = value; }
  IEditor* getEditor() const { return editor; }

protected:
  IEditor* editor = nullptr;
};

} // namespace graphics::components
