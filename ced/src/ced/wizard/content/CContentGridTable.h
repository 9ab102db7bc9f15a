#pragma once

#include <functional>
#include <vector>

#include <wx/grid.h>

#include "ced/content/CContent.h"
#include "ced/content/CContentItem.h"
#include "veko/base/P.h"

namespace ced {

// The content page's rows: copies of the content's entries, one per row,
// shown in the columns of a content kind. Every change of the rows (rows
// inserted, deleted, swapped, replaced or cleared, a value set, an entry
// changed in place) is told to the change listener; filling the table and
// choosing its columns only show the rows and tell nothing.
class CContentGridTable : public wxGridTableBase {
public:
  using ChangeListener = std::function<void()>;

  CContentGridTable();

  void setChangeListener(ChangeListener listener) { changed = std::move(listener); }
  // An entry was changed in place, through shareEntries or getEntry.
  void entriesChanged();

  int GetNumberRows() override { return int(entries.size()); }
  int GetNumberCols() override { return int(columns.size()); }
  bool IsEmptyCell(int row, int col) override;
  wxString GetValue(int row, int col) override;
  void SetValue(int row, int col, const wxString& value) override;
  wxString GetRowLabelValue(int row) override;
  wxString GetColLabelValue(int col) override;
  void Clear() override;
  bool InsertRows(size_t pos = 0, size_t numRows = 1) override;
  bool DeleteRows(size_t pos = 0, size_t numRows = 1) override;
  bool InsertCols(size_t pos = 0, size_t numCols = 1) override;
  bool DeleteCols(size_t pos = 0, size_t numCols = 1) override;

  // The columns of a content kind (0 audio, 1 data, 2 video, 3 backup).
  void setColumns(ContentType kind);
  const std::vector<DataType>& getColumns() const { return columns; }
  void fillFrom(const CContent& content);
  void writeTo(CContent& content) const;
  void swapRows(int a, int b);

  // Null outside the rows.
  CContentItem* getEntry(int row) const;
  // Puts entry in place of row's (an entry filled elsewhere is swapped in).
  void replaceEntry(int row, CContentItem* entry);
  // A content sharing the rows' entries, for the entry editor.
  veko::P<CContent> shareEntries() const;

  // The cell text and weight of a data type, and whether its cells align right.
  static wxString cellText(const CContentItem& entry, DataType type);
  static int columnWeight(DataType type);
  static bool alignsRight(DataType type);

private:
  std::vector<DataType> columns;
  std::vector<veko::P<CContentItem>> entries;
  ContentType labelled = ContentAudio;
  ChangeListener changed;
};

} // namespace ced
