/*
 * Backs a wxGrid with a list of entries, one per row, and answers each cell request by looking up
 * the row's entry and the data type its column stands for. Reads go from GetValue to cellText;
 * SetValue writes into the entry and marks whether it has that value. Inserting, deleting and
 * clearing rows send the attached view a table message, which keeps the grid's own row count in
 * step, and then call the change listener. fillFrom and writeTo copy entries at both ends, so
 * edits reach a content only when writeTo runs.
 */
#include "ced/wizard/content/CContentGridTable.h"

#include <algorithm>

#include "ced/text/Formatting.h"

namespace ced {

namespace {

// Fractions of a second are cut and there is no hour field: 125.9 gives 2:05 and 3725 gives 62:05.
wxString durationText(double seconds) {
  const int whole = int(seconds);
  return wxString::Format("%d:%02d", whole / 60, whole % 60);
}

} // namespace

CContentGridTable::CContentGridTable() : columns{DataTitle} {}

// The table keeps its hold on the entry; the pointer is only borrowed and must not be kept past
// the row's removal.
CContentItem* CContentGridTable::getEntry(int row) const {
  return row >= 0 && row < int(entries.size()) ? entries[size_t(row)].get() : nullptr;
}

bool CContentGridTable::IsEmptyCell(int row, int col) {
  CContentItem* entry = getEntry(row);
  if (!entry || col < 0 || col >= int(columns.size())) return true;
  return !entry->hasValue(columns[size_t(col)]);
}

// A type the entry is not marked as having gives an empty text, so an unknown size shows blank and
// not as zero.
wxString CContentGridTable::cellText(const CContentItem& entry, DataType type) {
  if (!entry.hasValue(type)) return wxString();
  switch (type) {
  case DataSize: return formatSize(entry.getSize());
  case DataDuration: return durationText(entry.getDuration());
  case DataTitle: return entry.getTitle();
  case DataFilename: return entry.getFileName().GetFullPath();
  case DataDisplayFilename: return entry.getDisplayFileName();
  case DataPerformer: return entry.getPerformer();
  default: return wxString();
  }
}

// Shares of the width, not pixels. The data columns weigh 8 and 3, so the file name gets 8 of 11
// parts.
int CContentGridTable::columnWeight(DataType type) {
  switch (type) {
  case DataSize: return 3;
  case DataTitle:
  case DataPerformer: return 10;
  case DataFilename:
  case DataDisplayFilename: return 8;
  default: return 5;
  }
}

bool CContentGridTable::alignsRight(DataType type) { return type == DataSize || type == DataDuration; }

wxString CContentGridTable::GetValue(int row, int col) {
  CContentItem* entry = getEntry(row);
  if (!entry || col < 0 || col >= int(columns.size())) return wxString();
  return cellText(*entry, columns[size_t(col)]);
}

// A size or duration that does not parse leaves the old number in the entry but marks it as
// absent, so the cell turns blank. The other types are marked as present even for an empty text.
void CContentGridTable::SetValue(int row, int col, const wxString& value) {
  CContentItem* entry = getEntry(row);
  if (!entry || col < 0 || col >= int(columns.size())) return;
  const DataType type = columns[size_t(col)];
  double number = 0;
  switch (type) {
  case DataSize:
    if (parseSize(value, number)) entry->setSize(int64_t(number));
    entry->setHasValue(type, parseSize(value, number));
    break;
  case DataDuration:
    if (parseDuration(value, number)) entry->setDuration(number);
    entry->setHasValue(type, parseDuration(value, number));
    break;
  case DataTitle: entry->setTitle(value); break;
  case DataFilename: entry->setFileName(wxFileName(value)); break;
  case DataDisplayFilename: entry->setDisplayFileName(value); break;
  case DataPerformer: entry->setPerformer(value); break;
  default: return;
  }
  if (type != DataSize && type != DataDuration) entry->setHasValue(type, true);
  entriesChanged();
}

wxString CContentGridTable::GetRowLabelValue(int row) { return wxString::Format("%d", row + 1); }

wxString CContentGridTable::GetColLabelValue(int col) {
  if (labelled == ContentAudio || col < 0 || col >= int(columns.size())) return wxString();
  return getDataTypeDisplayName(columns[size_t(col)]);
}

void CContentGridTable::Clear() {
  const int count = int(entries.size());
  if (GetView() && count > 0) {
    wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, count);
    GetView()->ProcessTableMessage(message);
  }
  // Clearing a table without rows tells the listener nothing, so it does not mark the project as
  // changed.
  const bool had = !entries.empty();
  entries.clear();
  if (had) entriesChanged();
}

bool CContentGridTable::InsertRows(size_t pos, size_t numRows) {
  pos = std::min(pos, entries.size());
  if (GetView()) {
    wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_INSERTED, int(pos), int(numRows));
    GetView()->ProcessTableMessage(message);
  }
  std::vector<veko::P<CContentItem>> fresh;
  fresh.reserve(numRows);
  // Each row needs an entry of its own: one entry repeated in the list would make an edit of one
  // row show in all the new ones.
  for (size_t i = 0; i < numRows; ++i) fresh.push_back(veko::makeP<CContentItem>());
  entries.insert(entries.begin() + std::ptrdiff_t(pos), fresh.begin(), fresh.end());
  if (numRows > 0) entriesChanged();
  return true;
}

bool CContentGridTable::DeleteRows(size_t pos, size_t numRows) {
  if (pos >= entries.size()) pos = 0;
  // Never more than lie from pos to the end.
  numRows = std::min(numRows, entries.size() - pos);
  if (numRows == 0) return true;
  if (GetView()) {
    wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, int(pos), int(numRows));
    GetView()->ProcessTableMessage(message);
  }
  entries.erase(entries.begin() + std::ptrdiff_t(pos), entries.begin() + std::ptrdiff_t(pos + numRows));
  entriesChanged();
  return true;
}

bool CContentGridTable::InsertCols(size_t, size_t) { return false; }

bool CContentGridTable::DeleteCols(size_t, size_t) { return false; }

// Only the choice of columns changes. The entries keep their values of types no longer shown,
// which appear again when the kind is switched back.
void CContentGridTable::setColumns(ContentType kind) {
  columns.clear();
  labelled = kind;
  switch (kind) {
  case ContentAudio: columns = {DataTitle}; break;
  case ContentData: columns = {DataDisplayFilename, DataSize}; break;
  case ContentVideo: columns = {DataTitle, DataDuration}; break;
  case ContentBackup: columns = {DataTitle}; break;
  default: break;
  }
  if (wxGrid* view = GetView()) {
    wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_INSERTED, 0, 0);
    view->ProcessTableMessage(message);
    view->Refresh(false);
  }
}

// The view is not told of the new row count, so the table has to be filled before a grid gets it,
// as setContent does.
void CContentGridTable::fillFrom(const CContent& content) {
  entries.clear();
  for (int i = 0; i < content.getItemCount(); ++i) {
    auto copy = veko::makeP<CContentItem>();
    copy->copyFrom(*content.getItem(i));
    entries.push_back(copy);
  }
}

void CContentGridTable::writeTo(CContent& content) const {
  content.clearItems();
  for (const auto& entry : entries) {
    auto copy = veko::makeP<CContentItem>();
    copy->copyFrom(*entry);
    content.addItem(copy.get());
  }
}

void CContentGridTable::swapRows(int a, int b) {
  const int count = int(entries.size());
  if (a < 0 || b < 0 || a >= count || b >= count) return;
  std::swap(entries[size_t(a)], entries[size_t(b)]);
  if (GetView()) {
    wxGridTableMessage message(this, wxGRIDTABLE_REQUEST_VIEW_GET_VALUES, std::min(a, b), std::max(a, b));
    GetView()->ProcessTableMessage(message);
  }
  if (a != b) entriesChanged();
}

// The row takes the entry itself, not a copy, and the view gets no message, so the caller has to
// redraw the row.
void CContentGridTable::replaceEntry(int row, CContentItem* entry) {
  if (row < 0 || row >= int(entries.size()) || !entry) return;
  entries[size_t(row)] = entry;
  entriesChanged();
}

void CContentGridTable::entriesChanged() {
  if (changed) changed();
}

// The content holds the very entries of the rows. Changes made through it bypass SetValue, so the
// caller has to call entriesChanged afterwards.
veko::P<CContent> CContentGridTable::shareEntries() const {
  veko::P<CContent> content = CContent::create();
  for (const auto& entry : entries) content->addItem(entry.get());
  return content;
}

} // namespace ced
