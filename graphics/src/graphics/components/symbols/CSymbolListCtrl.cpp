/*
 * Draws a grid of character cells and turns mouse clicks into selection events. setupCtrl derives
 * the cells per row from the client width and the row count from the highest code; painting and
 * hit testing rely on code = row * symbolsPerLine + column. onPaint renders through paintRows and
 * drawItem into a buffer bitmap. With a cairo context, glyphs come from cached masks or one shared
 * layout and the grid lines are stroked last; otherwise plain wxDC calls are used. The masks are
 * keyed by code alone, so a font change must go through SetFont, which empties them.
 */
#include "graphics/components/symbols/CSymbolListCtrl.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include <pango/pangocairo.h>
#include <wx/dcbuffer.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/listbox.h>
#include <wx/settings.h>

namespace graphics::components {

wxIMPLEMENT_ABSTRACT_CLASS(CSymbolListCtrl, wxVScrolledWindow);

wxBEGIN_EVENT_TABLE(CSymbolListCtrl, wxVScrolledWindow)
  EVT_PAINT(CSymbolListCtrl::onPaint)
  EVT_SIZE(CSymbolListCtrl::onSize)
  EVT_KEY_DOWN(CSymbolListCtrl::onKeyDown)
  EVT_LEFT_DOWN(CSymbolListCtrl::onLeftDown)
  EVT_LEFT_DCLICK(CSymbolListCtrl::onLeftDClick)
wxEND_EVENT_TABLE()

// The toolkit lays every text out anew; a grid of single glyphs in one font
// shares one layout on the context's cairo surface instead, and collects its
// grid lines to stroke them in one path.
struct CSymbolListCtrl::SGlyphLayout {
  SGlyphLayout(cairo_t* context, const wxFont& font) : cr(context), layout(pango_cairo_create_layout(context)) {
    if (font.IsOk() && font.GetNativeFontInfo()) pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
    // Masks are drawn pixel for pixel: only on a context that moves by whole pixels.
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    double scaleX = 1, scaleY = 1;
    // The device scale is not part of the matrix, so it is checked on its own: at scale 2 the
    // matrix may be plain while one unit covers two pixels, and masks made for one pixel per unit
    // would be enlarged.
    cairo_surface_get_device_scale(cairo_get_target(cr), &scaleX, &scaleY);
    masks = matrix.xx == 1 && matrix.yy == 1 && matrix.xy == 0 && matrix.yx == 0 && matrix.x0 == std::floor(matrix.x0) &&
            matrix.y0 == std::floor(matrix.y0) && scaleX == 1 && scaleY == 1;
  }
  ~SGlyphLayout() { g_object_unref(layout); }
  SGlyphLayout(const SGlyphLayout&) = delete;
  SGlyphLayout& operator=(const SGlyphLayout&) = delete;
  cairo_t* cr;
  PangoLayout* layout;
  bool masks = false;
  // Grid lines as x1, y1, x2, y2 in pixels.
  std::vector<wxCoord> lines;
};

// Each glyph drawn once into an alpha mask of its cell: a repaint only
// blends masks, as fast for a code whose font falls back or draws a box
// as for plain Latin, and no glyph ink leaves its cell.
struct CSymbolListCtrl::SGlyphMasks {
  // At 40 by 40 pixels and one byte per pixel, 2048 masks take about 3.3 MB.
  static constexpr size_t MaxMasks = 2048;
  ~SGlyphMasks() { clear(); }
  // Also drops the layout, made again for the next font.
  void clear() {
    for (auto& [code, mask] : masks) cairo_surface_destroy(mask);
    masks.clear();
    if (layout) g_object_unref(layout);
    layout = nullptr;
  }
  // The map keeps ownership of the returned mask. The pointer lasts until the next clear, which a
  // later call for another code can trigger, so it must be used at once. The target only supplies
  // font options.
  cairo_surface_t* get(int32_t code, const wxFont& font, const wxSize& cell, cairo_t* target) {
    if (auto found = masks.find(code); found != masks.end()) return found->second;
    if (masks.size() >= MaxMasks) clear();
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, cell.x, cell.y);
    cairo_t* cr = cairo_create(mask);
    if (!layout) {
      // One layout for all masks, with the target's hinting and antialiasing
      // so that masks look like direct drawing.
      layout = pango_cairo_create_layout(cr);
      if (font.IsOk() && font.GetNativeFontInfo()) pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
      cairo_font_options_t* options = cairo_font_options_create();
      cairo_surface_get_font_options(cairo_get_target(target), options);
      pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
      pango_layout_context_changed(layout);
      cairo_font_options_destroy(options);
    }
    // g_unichar_to_utf8 writes no terminator; the zeroed array supplies it. Code 0 gives an empty
    // string and so a blank mask.
    char utf8[8] = {};
    g_unichar_to_utf8(static_cast<gunichar>(code), utf8);
    pango_layout_set_text(layout, utf8, -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    // Centred in whole pixels: text of 12 by 20 in a 40 by 40 cell starts at (14, 10). Larger text
    // gets a negative start and is cut at the mask's edges.
    cairo_move_to(cr, (cell.x - w) / 2, (cell.y - h) / 2);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    masks.emplace(code, mask);
    return mask;
  }
  std::unordered_map<int32_t, cairo_surface_t*> masks;
  PangoLayout* layout = nullptr;
};

CSymbolListCtrl::CSymbolListCtrl() = default;

CSymbolListCtrl::CSymbolListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name) {
  Create(parent, id, pos, size, style, name);
}

CSymbolListCtrl::~CSymbolListCtrl() = default;

// Ends with SetFont, whose setupCtrl call gives symbolsPerLine its first value; until then it is
// 0, and setSelection would divide by it.
bool CSymbolListCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name) {
  style |= wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE;
  if ((style & wxBORDER_MASK) == 0) style |= wxBORDER_THEME;
  if (!wxVScrolledWindow::Create(parent, id, pos, size, style | wxVSCROLL, name)) return false;
  SetBackgroundColour(GetBackgroundColour());
  selectionBackground = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetFont(*wxNORMAL_FONT);
  return true;
}

wxVisualAttributes CSymbolListCtrl::GetDefaultAttributes() const {
  return wxListBox::GetClassDefaultAttributes(GetWindowVariant());
}

// The masks show the old font, so they are dropped before setupCtrl asks for a repaint.
bool CSymbolListCtrl::SetFont(const wxFont& font) {
  wxVScrolledWindow::SetFont(font);
  if (glyphMasks) glyphMasks->clear();
  setupCtrl(true);
  return true;
}

wxCoord CSymbolListCtrl::OnGetRowHeight(size_t) const { return cellSize.y + 1; }

// With 500 pixels of client width and 40-pixel cells, 12 codes fit a row; 255 / 12 + 1 gives 22
// rows, the last one holding 252 to 255. Rows count from code 0, whatever minSymbol is. The row
// count is set before scrolling, as the target row must exist.
void CSymbolListCtrl::setupCtrl(bool scrollToSelection) {
  // A grid narrower than one cell still shows one per row, so no row
  // computation divides by zero.
  symbolsPerLine = std::max(1, GetClientSize().x / cellSize.x);
  SetRowCount(static_cast<size_t>(maxSymbol / symbolsPerLine + 1));
  Refresh();
  if (scrollToSelection && current != -1 && minSymbol <= current && current <= maxSymbol)
    ScrollToRow(static_cast<size_t>(current / symbolsPerLine));
}

// The selection survives a change of range; if it lies outside the new one, setupCtrl does not
// scroll to it.
void CSymbolListCtrl::setUnicodeMode(bool on) {
  const bool changed = on != unicodeMode;
  maxSymbol = on ? 0xFFFF : 255;
  minSymbol = 0;
  unicodeMode = on;
  if (changed) setupCtrl(true);
}

// Sends no event, unlike a click. The code is not checked against the range, so callers do that
// first; -1 clears the selection.
bool CSymbolListCtrl::setSelection(int32_t code) {
  if (code == current) return false;
  if (current != -1 && symbolsPerLine > 0) RefreshRow(static_cast<size_t>(current / symbolsPerLine));
  current = code;
  if (code == -1) return true;
  const size_t row = static_cast<size_t>(code / symbolsPerLine);
  const size_t first = GetVisibleRowsBegin();
  const size_t end = GetVisibleRowsEnd();
  // GetVisibleRowsEnd counts a partly visible row as well. The loop below therefore scrolls until
  // another row shows under the wanted one; for the grid's last row it ends when ScrollRows can
  // move no further.
  if (row < first || row >= end) {
    ScrollToRow(row);
  } else {
    // A row cut by the bottom edge is brought fully into view.
    while (GetVisibleRowsEnd() == row + 1 && GetVisibleRowsBegin() + 1 < GetRowCount() && ScrollRows(1)) {
    }
    RefreshRow(row);
  }
  return true;
}

// With 12 cells per row and row 2 on top, the point (85, 50) gives row 50 / 41 + 2 = 3 and column
// 85 / 40 = 2, so code 38. The space right of the last column and the empty cells after maxSymbol
// yield -1.
int32_t CSymbolListCtrl::hitTest(const wxPoint& point) const {
  if (point.x < 0 || point.y < 0 || point.x >= symbolsPerLine * cellSize.x) return -1;
  const int32_t row = point.y / OnGetRowHeight(0) + static_cast<int32_t>(GetVisibleRowsBegin());
  const int32_t code = row * symbolsPerLine + point.x / cellSize.x;
  return minSymbol <= code && code <= maxSymbol ? code : -1;
}

// Reads current, so the selection must be stored before the call. Handlers have run by the time it
// returns.
void CSymbolListCtrl::sendEvent(wxEventType type) {
  wxCommandEvent event(type, GetId());
  event.SetEventObject(this);
  event.SetInt(current);
  GetEventHandler()->ProcessEvent(event);
}

void CSymbolListCtrl::onKeyDown(wxKeyEvent& event) { event.Skip(); }

void CSymbolListCtrl::onSize(wxSizeEvent& event) {
  setupCtrl(true);
  event.Skip();
}

// Takes the focus itself, since the event is not skipped. A click on the selected code sends
// nothing.
void CSymbolListCtrl::onLeftDown(wxMouseEvent& event) {
  SetFocus();
  const int32_t code = hitTest(event.GetPosition());
  if (code == -1 || code == current) return;
  current = code;
  Refresh();
  sendEvent(wxEVT_LISTBOX);
}

// The first press of a double click has already selected the cell through onLeftDown, so the codes
// normally match; if they differ, this counts as a plain click.
void CSymbolListCtrl::onLeftDClick(wxMouseEvent& event) {
  const int32_t code = hitTest(event.GetPosition());
  if (code == -1) return;
  if (code == current) {
    sendEvent(wxEVT_LISTBOX_DCLICK);
    return;
  }
  onLeftDown(event);
}

void CSymbolListCtrl::onPaint(wxPaintEvent&) {
  const wxSize client = GetClientSize();
  // Kept between paints and only replaced, with slack, when outgrown.
  if (!doubleBuffer || doubleBuffer->GetWidth() < client.x || doubleBuffer->GetHeight() < client.y)
    doubleBuffer = std::make_unique<wxBitmap>(client.x + 25, client.y + 25);
  wxBufferedPaintDC dc(this, *doubleBuffer, wxBUFFER_CLIENT_AREA);
  paintRows(dc, GetUpdateRegion().GetBox());
}

void CSymbolListCtrl::paintRows(wxDC& dc, const wxRect& update) {
  const wxSize client = GetClientSize();
  dc.SetBackground(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
  dc.Clear();
  dc.SetFont(GetFont());
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), 1, wxPENSTYLE_SOLID));
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
  std::unique_ptr<SGlyphLayout> layout = cr ? std::make_unique<SGlyphLayout>(cr, GetFont()) : nullptr;
  if (layout && layout->masks && !glyphMasks) glyphMasks = std::make_unique<SGlyphMasks>();
  // Points to a local object, so it is reset at the end of this method; outside a paint, drawGlyph
  // and drawLine must find it null and use wxDC.
  glyphLayout = layout.get();
  const wxCoord height = OnGetRowHeight(0);
  // Scrolling moves by whole rows, so the first visible row starts at y = 0. With rows of 41
  // pixels, an update from y 50 to 60 skips that row, draws the second and stops at the third,
  // whose top is 82.
  wxCoord y = 0;
  for (size_t row = GetVisibleRowsBegin(); row < GetRowCount() && y < client.y; ++row, y += height) {
    const wxRect rect(0, y, client.x, height);
    if (rect.GetTop() > update.GetBottom()) break;
    if (!rect.Intersects(update)) continue;
    // Masks stay in their cells; glyphs drawn directly may reach past their row.
    std::optional<wxDCClipper> clip;
    if (!layout || !layout->masks) clip.emplace(dc, rect);
    drawItem(dc, rect, row);
  }
  // Stroked after the rows, so that no selection background covers a line.
  if (layout && !layout->lines.empty()) {
    const wxColour colour = dc.GetPen().GetColour();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0, colour.Alpha() / 255.0);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Through pixel centres, so each line covers whole pixels.
    for (size_t i = 0; i + 3 < layout->lines.size(); i += 4) {
      const auto& l = layout->lines;
      const bool vertical = l[i] == l[i + 2];
      // A vertical line at x = 40 is drawn at 40.5 and, being 1 wide, fills exactly pixel column
      // 40; drawn at 40 it would spread over two columns.
      cairo_move_to(cr, l[i] + (vertical ? 0.5 : 0), l[i + 1] + (vertical ? 0 : 0.5));
      cairo_line_to(cr, l[i + 2] + (vertical ? 0.5 : 0), l[i + 3] + (vertical ? 0 : 0.5));
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  glyphLayout = nullptr;
}

// On cairo the line is only queued, and it gets the pen colour that the context has when paintRows
// strokes it, not the present one.
void CSymbolListCtrl::drawLine(wxDC& dc, wxCoord x1, wxCoord y1, wxCoord x2, wxCoord y2) {
  if (!glyphLayout) {
    dc.DrawLine(x1, y1, x2, y2);
    return;
  }
  glyphLayout->lines.insert(glyphLayout->lines.end(), {x1, y1, x2, y2});
}

void CSymbolListCtrl::drawGlyph(wxDC& dc, int32_t code, wxCoord left, wxCoord top) {
  if (!glyphLayout) {
    const wxString text(wxUniChar(static_cast<unsigned>(code)));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    dc.DrawText(text, left + (cellSize.x - w) / 2, top + (cellSize.y - h) / 2);
    return;
  }
  const wxColour colour = dc.GetTextForeground();
  cairo_t* cr = glyphLayout->cr;
  // The toolkit sets its own source before each of its drawings.
  cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0, colour.Alpha() / 255.0);
  if (glyphLayout->masks) {
    // The mask holds coverage without colour, so one mask serves normal and selected cells alike.
    // paintRows has created glyphMasks before this branch can be taken.
    cairo_mask_surface(cr, glyphMasks->get(code, GetFont(), cellSize, cr), left, top);
    return;
  }
  char utf8[8] = {};
  g_unichar_to_utf8(static_cast<gunichar>(code), utf8);
  pango_layout_set_text(glyphLayout->layout, utf8, -1);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(glyphLayout->layout, &w, &h);
  cairo_move_to(cr, left + (cellSize.x - w) / 2, top + (cellSize.y - h) / 2);
  pango_cairo_show_layout(cr, glyphLayout->layout);
  cairo_new_path(cr);
}

void CSymbolListCtrl::drawItem(wxDC& dc, const wxRect& rect, size_t row) {
  for (int32_t i = 0; i < symbolsPerLine; ++i) {
    const int32_t code = static_cast<int32_t>(row) * symbolsPerLine + i;
    const wxCoord left = rect.x + i * cellSize.x;
    const bool selected = code == current;
    const wxColour previousText = dc.GetTextForeground();
    if (selected) {
      // The pen is put back before the lines: wxDC draws them with it, and paintRows reads its
      // colour for the cairo stroke.
      const wxPen previousPen = dc.GetPen();
      dc.SetBrush(wxBrush(selectionBackground, wxBRUSHSTYLE_SOLID));
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.DrawRectangle(left, rect.y, cellSize.x, rect.height);
      dc.SetPen(previousPen);
      dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    }
    if (i > 0) drawLine(dc, left, rect.y, left, rect.y + rect.height);
    // The last row can reach past maxSymbol; those cells get lines but no glyph.
    if (minSymbol <= code && code <= maxSymbol) drawGlyph(dc, code, left, rect.y);
    if (selected) dc.SetTextForeground(previousText);
  }
  drawLine(dc, rect.x, rect.y + rect.height - 1, rect.x + rect.width, rect.y + rect.height - 1);
}

} // namespace graphics::components
