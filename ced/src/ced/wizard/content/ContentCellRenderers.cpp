/*
 * Paints grid cells in two ways: an item's picture beside labelled text lines, and plain text
 * clipped to its cell. The first drawer looks its item up in the grid's table on each paint, so it
 * holds no row data. What is costly is kept between paints: the scaled bitmap on the item, the
 * label measurements in the renderer. Both are remade when the size, font or label texts they were
 * made for no longer match.
 */
#include "ced/wizard/content/ContentCellRenderers.h"

#include <algorithm>
#include <vector>

#include <wx/dc.h>

#include "ced/skin/CSkinManager.h"
#include "ced/text/Words.h"
#include "ced/wizard/content/CContentGridTable.h"
#include "skin/CBaseSkinProvider.h"
#include "wxutil/Bitmaps.h"

namespace ced {

namespace {

CContentItem* itemOfRow(wxGrid& grid, int row) {
  // Null when the grid has another kind of table; callers must also expect a null entry.
  auto* table = dynamic_cast<CContentGridTable*>(grid.GetTable());
  return table ? table->getEntry(row) : nullptr;
}

wxColour textColour() {
  veko::P<CSkinManager> skin = CSkinManager::getInstance();
  veko::P<veko::gui::IBaseSkinProvider> provider = skin ? skin->getSkinProvider() : nullptr;
  if (provider && provider->hasColour(common::skin::FormForeground)) {
    const uint32_t value = provider->getColour(common::skin::FormForeground);
    // Red sits in the lowest byte: 0x336699 gives red 0x99, green 0x66, blue 0x33.
    return wxColour(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
  }
  return *wxBLACK;
}

// The entry's image scaled into the box, made when its row is first drawn
// and kept on the entry: only rows that are drawn get a bitmap, and scaling
// on every paint is slow.
const wxBitmap* listThumbnail(CContentItem& entry, int side) {
  const wxImage* thumbnail = entry.getThumbnail();
  const int inner = side - 2;
  if (!thumbnail || inner <= 0) return nullptr;
  const wxBitmap* scaled = entry.getListThumbnail();
  // The longer side was scaled to exactly inner, so one matching side shows the bitmap fits. A
  // changed row height changes inner and forces a new one.
  if (scaled && scaled->IsOk() && (scaled->GetWidth() == inner || scaled->GetHeight() == inner)) return scaled;
  const double aspect = double(thumbnail->GetWidth()) / double(std::max(1, thumbnail->GetHeight()));
  int width = inner;
  int height = inner;
  // With inner 63, a 256 x 128 image has aspect 2 and becomes 63 x 31. A very flat one would
  // truncate to 0, hence the minimum of 1 below.
  if (thumbnail->GetWidth() > thumbnail->GetHeight())
    height = int(inner / aspect);
  else
    width = int(inner * aspect);
  const wxBitmap made(thumbnail->Scale(std::max(1, width), std::max(1, height), wxIMAGE_QUALITY_HIGH));
  entry.setListThumbnail(&made);
  return entry.getListThumbnail();
}

} // namespace

// The selection flag is ignored, so a selected cell looks like any other.
void CAudioItemCellRenderer::Draw(wxGrid& grid, wxGridCellAttr&, wxDC& dc, const wxRect& rect, int row, int,
                                  bool) {
  const wxColour background = grid.GetDefaultCellBackgroundColour();
  dc.SetPen(wxPen(background));
  dc.SetBrush(wxBrush(background));
  dc.DrawRectangle(rect);

  const int inset = wxutil::scaleByDpi(5);
  const int side = rect.height - 2 * inset;
  const wxRect box(rect.x + inset, rect.y + inset, std::max(0, side), std::max(0, side));
  dc.SetPen(*wxBLACK_PEN);
  dc.DrawRectangle(box);
  CContentItem* entry = itemOfRow(grid, row);
  // A row without an entry still shows its background and empty frame.
  if (!entry) return;

  if (const wxBitmap* picture = side > 2 ? listThumbnail(*entry, side) : nullptr) {
    // The extra pixel keeps the picture inside the frame: with side 65, a height of 31 starts 1 +
    // 16 pixels down.
    dc.DrawBitmap(*picture, box.x + 1 + (side - picture->GetWidth() - 2) / 2,
                  box.y + 1 + (side - picture->GetHeight() - 2) / 2, true);
  } else if (side > 0) {
    try {
      dc.DrawBitmap(CSkinManager::getInstance()->getScaledImage("default_cover.png", side, side), box.x, box.y,
                    true);
    } catch (...) {
      // A skin without the default cover leaves the box empty.
    }
  }

  std::vector<std::pair<wxString, wxString>> lines;
  if (!entry->getTitle().empty()) lines.emplace_back(getDataTypeDisplayName(DataTitle), entry->getTitle());
  if (!entry->getPerformer().empty())
    lines.emplace_back(getDataTypeDisplayName(DataPerformer), entry->getPerformer());
  // Minutes are not split into hours: 3725 shows as 62:05.
  if (entry->getDuration() > 0) {
    const int whole = int(entry->getDuration());
    lines.emplace_back(getDataTypeDisplayName(DataDuration), wxString::Format("%d:%02d", whole / 60, whole % 60));
  }
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetFont(*wxNORMAL_FONT);
  dc.SetTextForeground(textColour());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // The font must be set before this call, which measures with the one selected in dc.
  const SMetrics& measured = metricsFor(dc);
  const int step = measured.lineHeight + inset;
  const int labelX = box.GetRight() + inset;
  // labelWidth excludes the colon added when drawing; the double inset leaves room for it.
  const int valueX = labelX + measured.labelWidth + 2 * inset;
  // Centres the block: height 75, inset 5 and three steps of 20 give 5 + 5 = 10, leaving 10 above
  // and below the 55 pixels of text.
  int y = rect.y + inset + ((rect.height - int(lines.size()) * step - inset) >> 1);
  wxDCClipper clip(dc, rect);
  for (const auto& [label, value] : lines) {
    dc.DrawText(label + ":", labelX, y);
    dc.DrawText(value, valueX, y);
    y += step;
  }
}

const CAudioItemCellRenderer::SMetrics& CAudioItemCellRenderer::metricsFor(wxDC& dc) {
  std::vector<wxString> labels;
  // More labels are measured than Draw shows, so values start at the same x whichever lines a row
  // has.
  for (DataType type : {DataSize, DataDuration, DataFilename, DataPerformer, DataDisplayFilename, DataTitle})
    labels.push_back(getDataTypeDisplayName(type));
  if (metrics.font == dc.GetFont() && metrics.labels == labels) return metrics;
  metrics.font = dc.GetFont();
  metrics.labels = labels;
  metrics.labelWidth = 0;
  for (const wxString& label : labels)
    metrics.labelWidth = std::max(metrics.labelWidth, dc.GetTextExtent(label).GetWidth());
  metrics.lineHeight = dc.GetCharHeight();
  return metrics;
}

wxSize CAudioItemCellRenderer::GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) {
  return wxSize(-1, wxutil::scaleByDpi(75));
}

void CGridCellStringRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row,
                                   int col, bool isSelected) {
  // Calls the base renderer, skipping the string renderer's Draw, so only the background is
  // painted and the text is not drawn twice.
  wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
  SetTextColoursAndFont(grid, attr, dc, isSelected);
  wxRect inner = rect;
  inner.Deflate(1);
  int horizontal = wxALIGN_LEFT;
  int vertical = wxALIGN_CENTRE_VERTICAL;
  attr.GetAlignment(&horizontal, &vertical);
  wxDCClipper clip(dc, inner);
  grid.DrawTextRectangle(dc, grid.GetCellValue(row, col), inner, horizontal, vertical);
}

} // namespace ced
