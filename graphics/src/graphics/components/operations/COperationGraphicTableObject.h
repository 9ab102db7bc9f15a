#pragma once

#include <cstdint>
#include <vector>

#include "graphics/components/operations/COperation.h"
#include "graphics/elements/table/CGraphicTable.h"

namespace graphics::components {

// An operation on an ordered list of cells, rows or columns of a table.
class COperationGraphicTableObject : public COperation {
public:
  using COperation::COperation;

  void addObject(graphics::CGraphicTable::CTableObject* object) { objects.emplace_back(object); }
  veko::P<graphics::CGraphicTable::CTableObject> getObject(int32_t index) const {
    return objects.at(static_cast<size_t>(index));
  }
  int32_t getObjectCount() const { return static_cast<int32_t>(objects.size()); }

protected:
  std::vector<veko::P<graphics::CGraphicTable::CTableObject>> objects;
};

} // namespace graphics::components
