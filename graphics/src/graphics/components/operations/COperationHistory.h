#pragma once

#include <cstdint>
#include <deque>

#include "graphics/components/operations/COperation.h"
#include "veko/base/CObject.h"
#include "veko/base/P.h"

namespace graphics::components {

// The bounded undo/redo list of an editor: the newest operation and at
// most limit older ones; index points at what undo reverts next.
class COperationHistory : public veko::CObject {
public:
  static veko::P<COperationHistory> create();

  // Executes the operation and records it when it answers true.
  bool add(COperation* operation);
  void undo();
  // A redo whose execute answers false leaves the index where it was.
  bool redo();
  bool canUndo() const { return index >= 0; }
  bool canRedo() const { return index < static_cast<int32_t>(operations.size()) - 1; }
  veko::P<COperation> peekUndo() const;
  veko::P<COperation> peekRedo() const;
  void clear();

  int32_t getIndex() const { return index; }
  int32_t getCount() const { return static_cast<int32_t>(operations.size()); }
  veko::P<COperation> getOperation(int32_t position) const {
    return operations.at(static_cast<size_t>(position));
  }
  static constexpr int32_t limit = 10;

private:
  std::deque<veko::P<COperation>> operations;
  int32_t index = -1;
};

} // namespace graphics::components
