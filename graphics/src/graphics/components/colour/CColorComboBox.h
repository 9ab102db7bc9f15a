#pragma once

#include <cstdint>
#include <functional>

#include <wx/colourdata.h>
#include <wx/odcombo.h>

#include "graphics/components/colour/CColorClientData.h"

namespace graphics::components {

// A read-only list of colour swatches ending in "Select Color", which opens
// the colour dialog. All combos share the skin manager's custom colours.
class CColorComboBox : public wxOwnerDrawnComboBox {
public:
  // Number of fixed entries, the custom one included.
  static constexpr int FixedEntries = 29;
  static constexpr int CustomEntry = 28;

  CColorComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
  ~CColorComboBox() override;

  // The selected entry's colour; (0, 0, 0, 0) without a selection.
  wxColour getColour() const;
  // Selects the first entry of that exact colour (true), else adds and
  // selects one and enters the colour among the shared custom colours.
  // Sends no selection event.
  bool setColour(const wxColour& colour);
  CColorClientData* getEntryData(int index) const;

  void SetLabel(const wxString& text) override;
  wxString GetLabel() const override { return label; }

  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t item) const override;
  wxCoord OnMeasureItemWidth(size_t item) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;

  // Bright channels wrap to dark ones, so white swatches stay visible.
  static wxColour outlineColour(const wxColour& colour);

  // Shows the colour dialog over parent with data; true and the dialog's
  // data in data when the user confirmed. Tests put their own in.
  using ColourDialogRunner = std::function<bool(wxWindow* parent, wxColourData& data)>;
  // An empty runner restores the modal wxColourDialog.
  static void setColourDialogRunner(ColourDialogRunner runner);

private:
  void onSelected(wxCommandEvent& event);

  wxString label;
  uint32_t lastDialogClose = 0;

  wxDECLARE_EVENT_TABLE();
};

} // namespace graphics::components
