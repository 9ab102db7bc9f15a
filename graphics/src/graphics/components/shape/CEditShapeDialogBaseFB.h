#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/generic/statbmpg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "wxutil/components/CNumericTextCtrl.h"

namespace graphics::components {

// The fixed layout of the shape dialog: eight shape buttons, the border,
// fill, transparency and corner-radius rows, the preview panel and the
// button row.
class CEditShapeDialogBaseFB : public wxDialog {
public:
  static constexpr int ShapeButtons = 8;
  static constexpr int FirstShapeId = 1000;
  static constexpr int PenWidthId = 1008;
  static constexpr int NoPenId = 1009;
  static constexpr int NoBrushId = 1010;

  CEditShapeDialogBaseFB(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(576, 390),
                         long style = wxDEFAULT_DIALOG_STYLE);
  ~CEditShapeDialogBaseFB() override;

protected:
  virtual void onShapeIconClicked(wxMouseEvent& event) { event.Skip(); }
  virtual void onHelp(wxCommandEvent& event) { event.Skip(); }

  wxRadioButton* m_pShapeRadio[ShapeButtons];
  wxGenericStaticBitmap* m_pShapeIcon[ShapeButtons];
  // GTK keeps one button of a radio group on; this hidden one stands for
  // "none of the eight".
  wxRadioButton* m_pNoShapeRadio;
  wxStaticText* m_pChangePenLabel;
  wxPanel* m_pPenPanel;
  common::components::wx::CNumericTextCtrl* m_pPenWidthText;
  wxStaticText* m_pMillimeterLabel;
  wxCheckBox* m_pNoPenCheckbox;
  wxStaticText* m_pChangeBrushLabel;
  wxPanel* m_pBrushPanel;
  wxCheckBox* m_pNoBrushCheckbox;
  wxStaticText* m_pTransparencyLabel;
  wxSlider* m_pTransparencySlider;
  wxStaticText* m_pTransparencyValueLabel;
  wxStaticText* m_pCornerRadiusLabel;
  wxSlider* m_pCornerRadiusSlider;
  wxStaticText* m_pCornerRadiusValueLabel;
  wxPanel* m_pPreviewPanel;
  wxButton* m_pHelpButton;
  wxButton* m_pOKButton;
  wxButton* m_pAbortButton;
};

} // namespace graphics::components
