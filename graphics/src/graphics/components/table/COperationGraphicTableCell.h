#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/richtext/richtextbuffer.h>

#include "graphics/components/operations/COperationGraphicTableObject.h"

namespace graphics::components {

// A change of the text of cells; each run keeps a copy of every cell it
// touches so that undo puts margin, content id, alignment and text back.
class COperationGraphicTableCell : public COperationGraphicTableObject {
public:
  using COperationGraphicTableObject::COperationGraphicTableObject;
  // Saves each object and changes it; a table object that is not a cell
  // throws veko::CCastError, the cells before it keep their change.
  bool execute() override;
  void undo() override;

protected:
  virtual void change(CGraphicTable::CCell& cell) = 0;

private:
  std::vector<veko::P<CGraphicTable::CTableObject>> savedCells;
};

// Merges attributes into the text of cells; a cell without text stays so.
class COperationGraphicTableCellSetStyle : public COperationGraphicTableCell {
public:
  COperationGraphicTableCellSetStyle(const wxString& description, const wxRichTextAttr& attributes,
                                     int32_t styleFlags);

protected:
  void change(CGraphicTable::CCell& cell) override;

private:
  wxRichTextAttr attributes;
  int32_t styleFlags;
};

// Removes the text of cells.
class COperationGraphicTableCellClear : public COperationGraphicTableCell {
public:
  using COperationGraphicTableCell::COperationGraphicTableCell;

protected:
  void change(CGraphicTable::CCell& cell) override { cell.clearText(); }
};

// Gives cells a copy of one rich text.
class COperationGraphicTableCellSetRichTextBuffer : public COperationGraphicTableCell {
public:
  using COperationGraphicTableCell::COperationGraphicTableCell;
  // Keeps its own copy; the caller keeps the buffer it passed.
  void setBuffer(const wxRichTextBuffer& source);

protected:
  void change(CGraphicTable::CCell& cell) override;

private:
  std::unique_ptr<wxRichTextBuffer> buffer;
};

} // namespace graphics::components
