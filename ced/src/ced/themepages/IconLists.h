#pragma once

#include <functional>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/string.h>

namespace ced {

// The style of the theme and template lists: icons, top-aligned, vertical
// scrolling. wx's virtual lists work in report view only, so the rows are
// filled in.
constexpr long IconListStyle = wxLC_ICON | wxLC_ALIGN_TOP | wxVSCROLL;

// Refills the list: images as its normal image list (not owned), count
// rows with the text and image of each row, and a cell as wide as the
// first picture plus a small gap.
void fillIconList(wxListView& list, wxImageList* images, long count, const std::function<wxString(long)>& text,
                  const std::function<int(long)>& image);
// The cell of the list's pictures: the first picture's width + 5 and its
// height + 10 + the height of a line of text, in screen pixels.
wxSize iconListCellSize(wxWindow& list, wxImageList* images);
// Selects, focuses and shows the row; nothing for a row out of range.
void selectListRow(wxListView& list, long row);
// The first selected row, -1 when none.
long selectedListRow(const wxListView& list);

} // namespace ced
