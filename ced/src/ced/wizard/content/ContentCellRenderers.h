#pragma once

#include <wx/grid.h>

namespace ced {

// Audio rows: the entry's thumbnail in a framed box and its title,
// performer and duration as labelled lines.
class CAudioItemCellRenderer : public wxGridCellRenderer {
public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
  wxGridCellRenderer* Clone() const override { return new CAudioItemCellRenderer; }
};

// Text cells inset by one pixel, clipped, never running into the next cell.
class CGridCellStringRenderer : public wxGridCellStringRenderer {
public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxGridCellRenderer* Clone() const override { return new CGridCellStringRenderer; }
};

} // namespace ced
