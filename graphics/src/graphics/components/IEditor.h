#pragma once

#include <cstdint>
#include <vector>

#include "graphics/model/CGraphicElement.h"
#include "veko/base/P.h"

namespace graphics::components {

class CGuideLine;

using ElementList = std::vector<veko::P<graphics::CGraphicElement>>;

// What operations and drag controllers see of the editor that runs them.
// Not counted: the editor outlives every operation bound to it.
class IEditor {
public:
  virtual int32_t getGuideLineCount() = 0;
  // Appends the line to the editor's guide lines and repaints.
  virtual void addGuideLine(CGuideLine* line) = 0;
  // Removes the line when present and repaints.
  virtual void removeGuideLine(CGuideLine* line) = 0;
  // Deselects what is no longer listed, selects the new entries; notify
  // also updates the selection handles when anything changed.
  virtual void setSelection(const ElementList& elements, bool notify) = 0;
  virtual ElementList getSelection() = 0;
  // The guide line at index, 0 to getGuideLineCount() - 1.
  virtual veko::P<CGuideLine> getGuideLine(int32_t index) = 0;

protected:
  ~IEditor() = default;
};

} // namespace graphics::components
