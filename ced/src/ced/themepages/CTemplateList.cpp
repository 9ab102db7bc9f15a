/*
 * Shows the installed templates that have a usable design for the current item format. refresh
 * filters the manager's templates into two parallel vectors, and the rows, getTemplate and
 * getThumbnailIndex all read from these.
 */
#include "ced/themepages/CTemplateList.h"

#include "ced/document/CTemplateManager.h"
#include "ced/themepages/IconLists.h"

namespace ced {

// No format is set yet, so this first refresh leaves the list empty until setItemFormat is called.
CTemplateList::CTemplateList(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxListView(parent, id, position, size, IconListStyle) {
  refresh();
}

CTemplateList::~CTemplateList() = default;

void CTemplateList::setItemFormat(CSheetItemFormat* format) {
  itemFormat = format;
  refresh();
}

veko::P<CTemplate> CTemplateList::getTemplate(long row) const {
  if (row < 0 || row >= getRowCount()) return nullptr;
  return templates[size_t(row)];
}

int CTemplateList::getThumbnailIndex(long row) const {
  if (row < 0 || row >= getRowCount()) return -1;
  return thumbnailIndexes[size_t(row)];
}

void CTemplateList::refresh() {
  const veko::P<CTemplateManager> manager = CTemplateManager::getInstance();
  templates.clear();
  thumbnailIndexes.clear();
  if (itemFormat) {
    for (int i = 0; i < manager->getTemplateCount(); ++i) {
      const veko::P<CTemplate> candidate = manager->getTemplate(i);
      const veko::P<CTemplateItem> design = candidate->findItemForFormat(itemFormat.get());
      // Skipped templates shift the rows: if the second of three has no design, row 1 is the
      // manager's third. A row is therefore no manager index.
      if (!design || design->isEmpty()) continue;
      templates.push_back(candidate);
      thumbnailIndexes.push_back(design->getImageIndex());
    }
  }
  fillIconList(
      *this, manager->getImageList(), getRowCount(), [&](long row) { return templates[size_t(row)]->getDisplayName(); },
      [&](long row) { return thumbnailIndexes[size_t(row)]; });
}

} // namespace ced
