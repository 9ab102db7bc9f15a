#include "ced/themepages/IconLists.h"

#include <wx/settings.h>

#include "wxutil/Bitmaps.h"

namespace ced {

namespace {

int textHeight(wxWindow& list) {
  int height = 0;
  list.GetTextExtent("X", nullptr, &height, nullptr, nullptr, &*wxNORMAL_FONT);
  return height;
}

} // namespace

wxSize iconListCellSize(wxWindow& list, wxImageList* images) {
  int width = 0;
  int height = 0;
  if (images && images->GetImageCount() > 0) images->GetSize(0, width, height);
  return {width + wxutil::scaleByDpi(5), height + wxutil::scaleByDpi(10) + textHeight(list)};
}

void fillIconList(wxListView& list, wxImageList* images, long count, const std::function<wxString(long)>& text,
                  const std::function<int(long)>& image) {
  list.Freeze();
  list.DeleteAllItems();
  list.SetImageList(images, wxIMAGE_LIST_NORMAL);
  // The generic list puts the label this far below the cell's top and makes
  // the cell at least the picture's width: the cell's height less the
  // label's gives the rule's cell.
  const wxSize cell = iconListCellSize(list, images);
  list.SetItemSpacing(cell.GetHeight() - textHeight(list));
  for (long row = 0; row < count; ++row) list.InsertItem(row, text(row), image(row));
  list.Thaw();
  list.Refresh();
}

void selectListRow(wxListView& list, long row) {
  if (row < 0 || row >= list.GetItemCount()) return;
  for (long other = list.GetFirstSelected(); other != -1; other = list.GetNextSelected(other))
    if (other != row) list.Select(other, false);
  list.Select(row, true);
  list.Focus(row);
  list.EnsureVisible(row);
}

long selectedListRow(const wxListView& list) { return list.GetFirstSelected(); }

} // namespace ced
