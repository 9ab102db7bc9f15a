#include "graphics/components/symbols/CSymbolListCtrl.h"

#include <algorithm>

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
// shares one layout on the context's cairo surface instead.
struct CSymbolListCtrl::SGlyphLayout {
  SGlyphLayout(cairo_t* context, const wxFont& font) : cr(context), layout(pango_cairo_create_layout(context)) {
    if (font.IsOk() && font.GetNativeFontInfo()) pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
  }
  ~SGlyphLayout() { g_object_unref(layout); }
  SGlyphLayout(const SGlyphLayout&) = delete;
  SGlyphLayout& operator=(const SGlyphLayout&) = delete;
  cairo_t* cr;
  PangoLayout* layout;
};

CSymbolListCtrl::CSymbolListCtrl() = default;

CSymbolListCtrl::CSymbolListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name) {
  Create(parent, id, pos, size, style, name);
}

CSymbolListCtrl::~CSymbolListCtrl() = default;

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

bool CSymbolListCtrl::SetFont(const wxFont& font) {
  wxVScrolledWindow::SetFont(font);
  setupCtrl(true);
  return true;
}

wxCoord CSymbolListCtrl::OnGetRowHeight(size_t) const { return cellSize.y + 1; }

void CSymbolListCtrl::setupCtrl(bool scrollToSelection) {
  // A grid narrower than one cell still shows one per row, so no row
  // computation divides by zero.
  symbolsPerLine = std::max(1, GetClientSize().x / cellSize.x);
  SetRowCount(static_cast<size_t>(maxSymbol / symbolsPerLine + 1));
  Refresh();
  if (scrollToSelection && current != -1 && minSymbol <= current && current <= maxSymbol)
    ScrollToRow(static_cast<size_t>(current / symbolsPerLine));
}

void CSymbolListCtrl::setUnicodeMode(bool on) {
  const bool changed = on != unicodeMode;
  maxSymbol = on ? 0xFFFF : 255;
  minSymbol = 0;
  unicodeMode = on;
  if (changed) setupCtrl(true);
}

bool CSymbolListCtrl::setSelection(int32_t code) {
  if (code == current) return false;
  if (current != -1 && symbolsPerLine > 0) RefreshRow(static_cast<size_t>(current / symbolsPerLine));
  current = code;
  if (code == -1) return true;
  const size_t row = static_cast<size_t>(code / symbolsPerLine);
  const size_t first = GetVisibleRowsBegin();
  const size_t end = GetVisibleRowsEnd();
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

int32_t CSymbolListCtrl::hitTest(const wxPoint& point) const {
  if (point.x < 0 || point.y < 0 || point.x >= symbolsPerLine * cellSize.x) return -1;
  const int32_t row = point.y / OnGetRowHeight(0) + static_cast<int32_t>(GetVisibleRowsBegin());
  const int32_t code = row * symbolsPerLine + point.x / cellSize.x;
  return minSymbol <= code && code <= maxSymbol ? code : -1;
}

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

void CSymbolListCtrl::onLeftDown(wxMouseEvent& event) {
  SetFocus();
  const int32_t code = hitTest(event.GetPosition());
  if (code == -1 || code == current) return;
  current = code;
  Refresh();
  sendEvent(wxEVT_LISTBOX);
}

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
  glyphLayout = layout.get();
  const wxCoord height = OnGetRowHeight(0);
  wxCoord y = 0;
  for (size_t row = GetVisibleRowsBegin(); row < GetRowCount() && y < client.y; ++row, y += height) {
    const wxRect rect(0, y, client.x, height);
    if (rect.GetTop() > update.GetBottom()) break;
    if (!rect.Intersects(update)) continue;
    wxDCClipper clip(dc, rect);
    drawItem(dc, rect, row);
  }
  glyphLayout = nullptr;
}

void CSymbolListCtrl::drawGlyph(wxDC& dc, int32_t code, wxCoord left, wxCoord top) {
  if (!glyphLayout) {
    const wxString text(wxUniChar(static_cast<unsigned>(code)));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    dc.DrawText(text, left + (cellSize.x - w) / 2, top + (cellSize.y - h) / 2);
    return;
  }
  char utf8[8] = {};
  g_unichar_to_utf8(static_cast<gunichar>(code), utf8);
  pango_layout_set_text(glyphLayout->layout, utf8, -1);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(glyphLayout->layout, &w, &h);
  const wxColour colour = dc.GetTextForeground();
  cairo_t* cr = glyphLayout->cr;
  // The toolkit sets its own source before each of its drawings.
  cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0, colour.Alpha() / 255.0);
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
      const wxPen previousPen = dc.GetPen();
      dc.SetBrush(wxBrush(selectionBackground, wxBRUSHSTYLE_SOLID));
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.DrawRectangle(left, rect.y, cellSize.x, rect.height);
      dc.SetPen(previousPen);
      dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    }
    if (i > 0) dc.DrawLine(left, rect.y, left, rect.y + rect.height);
    if (minSymbol <= code && code <= maxSymbol) drawGlyph(dc, code, left, rect.y);
    if (selected) dc.SetTextForeground(previousText);
  }
  dc.DrawLine(rect.x, rect.y + rect.height - 1, rect.x + rect.width, rect.y + rect.height - 1);
}

} // namespace graphics::components
