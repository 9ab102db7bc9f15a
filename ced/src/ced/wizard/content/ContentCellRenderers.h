#pragma once

#include <vector>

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

private:
  // The labels' column width and the line height depend on the font and
  // the labels alone: measured when they change, not for every cell.
  struct SMetrics {
    wxFont font;
    std::vector<wxString> labels;
    int labelWidth = 0;
    int lineHeight = 0;
  };
  const SMetrics& metricsFor(wxDC& dc);

  SMetrics metrics;
};

// Text cells inset by one pixel, clipped, never running into the next cell.
class CGridCellStringRenderer : public wxGridCellStringRenderer {
public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxGridCellRenderer* Clone() const override { return new CGridCellStringRenderer; }
};

} // namespace ced
