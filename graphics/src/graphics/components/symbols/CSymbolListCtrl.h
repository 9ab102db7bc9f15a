#pragma once

#include <cstdint>
#include <memory>

#include <wx/bitmap.h>
#include <wx/vscroll.h>

namespace graphics::components {

// A scrolling grid of character cells; one scrolled row is one row of cells.
// A click selects a code (list-box selected event), a double click on the
// selected code sends list-box double-clicked; both carry the code.
class CSymbolListCtrl : public wxVScrolledWindow {
public:
  CSymbolListCtrl();
  CSymbolListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "panel");
  ~CSymbolListCtrl() override;

  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "panel");

  // False when the code is already the selection.
  bool setSelection(int32_t code);
  int32_t getSelection() const { return current; }
  void setUnicodeMode(bool on);
  bool isUnicodeMode() const { return unicodeMode; }
  void setupCtrl(bool scrollToSelection);

  int32_t getMinSymbol() const { return minSymbol; }
  int32_t getMaxSymbol() const { return maxSymbol; }
  int32_t getSymbolsPerLine() const { return symbolsPerLine; }
  wxSize getCellSize() const { return cellSize; }
  // The valid code under a client point, or -1.
  int32_t hitTest(const wxPoint& point) const;

  bool SetFont(const wxFont& font) override;
  wxVisualAttributes GetDefaultAttributes() const override;

  // Paints the rows that meet the update rectangle into the context.
  void paintRows(wxDC& dc, const wxRect& update);
  virtual void drawItem(wxDC& dc, const wxRect& rect, size_t row);

  // Cell height and one line.
  wxCoord OnGetRowHeight(size_t row) const override;

private:
  void init();
  void onPaint(wxPaintEvent& event);
  void onSize(wxSizeEvent& event);
  void onKeyDown(wxKeyEvent& event);
  void onLeftDown(wxMouseEvent& event);
  void onLeftDClick(wxMouseEvent& event);
  void sendEvent(wxEventType type);
  void drawGlyph(wxDC& dc, int32_t code, wxCoord left, wxCoord top);
  void drawLine(wxDC& dc, wxCoord x1, wxCoord y1, wxCoord x2, wxCoord y2);

  int32_t current = -1;
  wxColour selectionBackground;
  std::unique_ptr<wxBitmap> doubleBuffer;
  wxSize cellSize{40, 40};
  int32_t minSymbol = 0;
  int32_t maxSymbol = 255;
  int32_t symbolsPerLine = 0;
  bool unicodeMode = false;
  // During a paint on a cairo context: one layout for every glyph.
  struct SGlyphLayout;
  SGlyphLayout* glyphLayout = nullptr;
  struct SGlyphMasks;
  std::unique_ptr<SGlyphMasks> glyphMasks;

  wxDECLARE_ABSTRACT_CLASS(CSymbolListCtrl);
  wxDECLARE_EVENT_TABLE();
};

} // namespace graphics::components
