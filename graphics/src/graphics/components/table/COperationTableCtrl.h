#pragma once

#include <cstdint>

#include "graphics/components/operations/COperation.h"
#include "graphics/elements/table/CGraphicTable.h"

namespace graphics::components {

class CTableCtrl;

// A change of a table control's structure. Undo puts back a copy of the
// whole table taken just before the change ran.
class COperationTableCtrl : public COperation {
public:
  enum Kind : int32_t {
    DeleteColumns = 0,
    InsertColumns = 1,
    ColumnWidth = 2,
    DeleteRows = 3,
    InsertRows = 4,
    ExchangeRows = 5,
    ExchangeColumns = 7,
  };

  // The control outlives its history and so every operation in it.
  COperationTableCtrl(CTableCtrl* control, const wxString& description);

  void setDeleteColumns(int32_t index, int32_t count);
  void setInsertColumns(int32_t index, int32_t count);
  void setColumnWidth(int32_t column, int32_t width);
  void setDeleteRows(int32_t index, int32_t count);
  void setInsertRows(int32_t index, int32_t count);
  void setExchangeRows(int32_t first, int32_t second);
  void setExchangeColumns(int32_t first, int32_t second);

  bool execute() override;
  void undo() override;

  int32_t getChangeKind() const { return kind; }

private:
  CTableCtrl* control;
  int32_t kind = DeleteColumns;
  int32_t index = 0;
  int32_t widthColumn = 0;
  int32_t width = 0;
  int32_t firstRow = 0;
  int32_t secondRow = 0;
  int32_t firstColumn = 0;
  int32_t secondColumn = 0;
  int32_t columnCount = 0;
  int32_t rowCount = 0;
  veko::P<CGraphicTable> snapshot;
};

} // namespace graphics::components
