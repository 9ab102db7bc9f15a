/*
 * Builds the controls of the shape dialog in nested sizers and routes icon and help clicks to
 * virtual handlers. The constructor places shape buttons above a grid of settings on the left, a
 * preview panel on the right and a button row below. The fill and preview panels get an empty
 * sizer and no content, so a derived class can add its own controls there. The clicks are bound
 * once the widgets exist, and the destructor takes these bindings back.
 */
#include "graphics/components/shape/CEditShapeDialogBaseFB.h"

#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "wxutil/CLanguageManager.h"

namespace graphics::components {

using wxutil::translateLabel;

CEditShapeDialogBaseFB::CEditShapeDialogBaseFB(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
  auto* mainSizer = new wxBoxSizer(wxVERTICAL);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);

  auto* shapes = new wxBoxSizer(wxHORIZONTAL);
  for (int i = 0; i < ShapeButtons; ++i) {
    auto* pair = new wxBoxSizer(wxVERTICAL);
    // The first radio button opens the group and the later ones join it, so choosing one clears
    // the others. The ids run from 1000 to 1007, directly below PenWidthId, so a ninth button
    // would take the id of the width field.
    m_pShapeRadio[i] = new wxRadioButton(this, FirstShapeId + i, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                         i == 0 ? wxRB_GROUP : 0);
    m_pShapeIcon[i] = new wxGenericStaticBitmap(this, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(40, 40));
    pair->Add(m_pShapeRadio[i], 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
    pair->Add(m_pShapeIcon[i], 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
    shapes->Add(pair, 0, wxALL, 2);
  }
  // Created right after the eight and without wxRB_GROUP, so that it falls into their group and
  // clears them when it is turned on. Once hidden, it takes no room in the sizer.
  m_pNoShapeRadio = new wxRadioButton(this, wxID_ANY, wxEmptyString);
  shapes->Add(m_pNoShapeRadio, 0, 0, 0);
  m_pNoShapeRadio->Hide();
  left->Add(shapes, 1, wxALL, 5);
  left->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);

  auto* grid = new wxGridBagSizer(0, 0);
  grid->SetFlexibleDirection(wxBOTH);
  grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
  const int labelFlags = wxALL | wxALIGN_CENTER_VERTICAL;

  m_pChangePenLabel = new wxStaticText(this, wxID_ANY, translateLabel("m_pChangePenLabel"));
  grid->Add(m_pChangePenLabel, wxGBPosition(0, 0), wxDefaultSpan, labelFlags, 5);
  m_pPenPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* penSizer = new wxBoxSizer(wxHORIZONTAL);
  m_pPenWidthText = new common::components::wx::CNumericTextCtrl(m_pPenPanel, PenWidthId, "0", wxDefaultPosition,
                                                                 wxSize(60, -1));
  // Equal minimum and maximum widths hold the field at 60 pixels although its panel grows with the
  // column; -1 leaves the height to the control.
  m_pPenWidthText->SetMinSize(wxSize(60, -1));
  m_pPenWidthText->SetMaxSize(wxSize(60, -1));
  penSizer->Add(m_pPenWidthText, 0, wxALIGN_CENTER_VERTICAL, 0);
  m_pMillimeterLabel = new wxStaticText(m_pPenPanel, wxID_ANY, translateLabel("mm"));
  penSizer->Add(m_pMillimeterLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
  m_pPenPanel->SetSizer(penSizer);
  grid->Add(m_pPenPanel, wxGBPosition(0, 1), wxGBSpan(1, 2), wxEXPAND | wxALL, 5);

  m_pNoPenCheckbox = new wxCheckBox(this, NoPenId, translateLabel("m_pNoPenCheckbox"));
  grid->Add(m_pNoPenCheckbox, wxGBPosition(1, 1), wxDefaultSpan, wxALL, 5);

  m_pChangeBrushLabel = new wxStaticText(this, wxID_ANY, translateLabel("m_pChangeBrushLabel"));
  grid->Add(m_pChangeBrushLabel, wxGBPosition(2, 0), wxDefaultSpan, labelFlags, 5);
  m_pBrushPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  m_pBrushPanel->SetSizer(new wxBoxSizer(wxVERTICAL));
  grid->Add(m_pBrushPanel, wxGBPosition(2, 1), wxDefaultSpan, wxEXPAND | wxALL, 5);

  m_pNoBrushCheckbox = new wxCheckBox(this, NoBrushId, translateLabel("m_pNoBrushCheckbox"));
  grid->Add(m_pNoBrushCheckbox, wxGBPosition(3, 1), wxDefaultSpan, wxALL, 5);

  m_pTransparencyLabel = new wxStaticText(this, wxID_ANY, translateLabel("m_pTransparencyLabel"));
  grid->Add(m_pTransparencyLabel, wxGBPosition(4, 0), wxDefaultSpan, labelFlags, 5);
  m_pTransparencySlider = new wxSlider(this, wxID_ANY, 50, 0, 100, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
  grid->Add(m_pTransparencySlider, wxGBPosition(4, 1), wxDefaultSpan, wxEXPAND | wxALL, 5);
  m_pTransparencyValueLabel = new wxStaticText(this, wxID_ANY, translateLabel("m_pTransparencyValueLabel"));
  grid->Add(m_pTransparencyValueLabel, wxGBPosition(4, 2), wxDefaultSpan, labelFlags, 5);

  m_pCornerRadiusLabel = new wxStaticText(this, wxID_ANY, translateLabel("m_pCornerRadiusLabel"));
  grid->Add(m_pCornerRadiusLabel, wxGBPosition(5, 0), wxDefaultSpan, labelFlags, 5);
  m_pCornerRadiusSlider = new wxSlider(this, wxID_ANY, 50, 0, 100, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
  grid->Add(m_pCornerRadiusSlider, wxGBPosition(5, 1), wxDefaultSpan, wxEXPAND | wxALL, 5);
  m_pCornerRadiusValueLabel = new wxStaticText(this, wxID_ANY, translateLabel("m_pCornerRadiusValueLabel"));
  grid->Add(m_pCornerRadiusValueLabel, wxGBPosition(5, 2), wxDefaultSpan, labelFlags, 5);
  // Extra width goes to column 1, so the sliders stretch while the labels and values beside them
  // keep their natural width.
  grid->AddGrowableCol(1);
  left->Add(grid, 3, wxEXPAND | wxALL, 5);

  body->Add(left, 2, wxEXPAND, 0);
  body->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND | wxALL, 5);
  m_pPreviewPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  m_pPreviewPanel->SetSizer(new wxBoxSizer(wxVERTICAL));
  body->Add(m_pPreviewPanel, 1, wxEXPAND | wxALL, 5);
  mainSizer->Add(body, 1, wxEXPAND, 0);
  mainSizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_pHelpButton = new wxButton(this, wxID_ANY, translateLabel("m_pHelpButton"));
  buttons->Add(m_pHelpButton, 0, wxALL, 5);
  // Takes up the free width, which keeps Help at the left and pushes the OK and cancel buttons to
  // the right edge.
  buttons->AddStretchSpacer(1);
  m_pOKButton = new wxButton(this, wxID_OK, translateLabel("m_pOKButton"));
  buttons->Add(m_pOKButton, 0, wxALL, 5);
  m_pAbortButton = new wxButton(this, wxID_CANCEL, translateLabel("m_pAbortButton"));
  buttons->Add(m_pAbortButton, 0, wxALL, 5);
  mainSizer->Add(buttons, 0, wxEXPAND, 0);

  SetSizer(mainSizer);
  // Fit is not called, so the dialog keeps the size passed in; Layout places the children within
  // it at once.
  Layout();

  // The member pointer names a virtual method, so an override in a derived class receives the
  // click.
  for (auto* icon : m_pShapeIcon) icon->Bind(wxEVT_LEFT_UP, &CEditShapeDialogBaseFB::onShapeIconClicked, this);
  m_pHelpButton->Bind(wxEVT_BUTTON, &CEditShapeDialogBaseFB::onHelp, this);
}

// The child windows are destroyed later, by the base class, so the icons and the help button still
// exist here. Unbind must name the same event, method and object as Bind, or it finds nothing to
// remove.
CEditShapeDialogBaseFB::~CEditShapeDialogBaseFB() {
  for (auto* icon : m_pShapeIcon) icon->Unbind(wxEVT_LEFT_UP, &CEditShapeDialogBaseFB::onShapeIconClicked, this);
  m_pHelpButton->Unbind(wxEVT_BUTTON, &CEditShapeDialogBaseFB::onHelp, this);
}

} // namespace graphics::components
