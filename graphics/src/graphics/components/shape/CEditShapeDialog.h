#pragma once

#include <memory>

#include <wx/timer.h>

#include "graphics/components/colour/CColorComboBox.h"
#include "graphics/components/operations/COperationStackElement.h"
#include "graphics/components/shape/CEditShapeDialogBaseFB.h"
#include "graphics/components/view/CView.h"
#include "graphics/elements/shape/CGraphicShape.h"

namespace graphics::components {

// Edits one shape's form, border, fill, gradient, transparency and corner
// radius, with a preview of the shape between the page's other elements.
class CEditShapeDialog : public CEditShapeDialogBaseFB {
public:
  static constexpr int FillColourId = 1100;
  static constexpr int SecondFillColourId = 1101;
  static constexpr int PenColourId = 1102;
  static constexpr int PenWidthTimerId = 1103;
  static constexpr int PenWidthDelayMillis = 250;

  // editor: the view that shows the element's page; may be null.
  CEditShapeDialog(CGraphicShape* element, wxWindow* parent, CView* editor);
  ~CEditShapeDialog() override;

  // True after OK, with the working copy holding the dialog's values;
  // false leaves it as it was.
  bool run(CGraphicShape* workingCopy);
  void loadFromShape(CGraphicShape* shape);
  void applyToShape(CGraphicShape* shape);
  void updateValueLabels();
  void updateCornerRadiusVisibility();

  // The one undoable step the editor records for a confirmed dialog, or
  // null when the user cancelled; the element is not touched here.
  static veko::P<COperationStackElement> editShape(CGraphicShape* element, wxWindow* parent, CView* editor);

  CView* getPreview() const { return preview; }
  veko::P<CGraphicShape> getPreviewShape() const { return previewShape; }
  CColorComboBox* getPenColourCombo() const { return penColour; }
  CColorComboBox* getFillColourCombo(int index) const { return index == 0 ? fillColour : secondFillColour; }
  wxTimer& getPenWidthTimer() { return *penWidthTimer; }

protected:
  void onShapeIconClicked(wxMouseEvent& event) override;
  void onHelp(wxCommandEvent& event) override;

private:
  void onScroll(wxScrollEvent& event);
  void onNoBrushClicked(wxCommandEvent& event);
  void onNoPenClicked(wxCommandEvent& event);
  void onShapeSelected(wxCommandEvent& event);
  void onColourChanged(wxCommandEvent& event);
  void onPenWidthText(wxCommandEvent& event);
  void onPenWidthTimer(wxTimerEvent& event);
  void refreshPreview();
  void setPenWidthText(double millimetres);
  // The prototype of a free-form button (3..7), else null.
  CFreeForm* prototypeOf(int button) const;
  int selectedButton() const;

  CView* preview = nullptr;
  CColorComboBox* penColour = nullptr;
  CColorComboBox* fillColour = nullptr;
  CColorComboBox* secondFillColour = nullptr;
  veko::P<CGraphicShape> previewShape;
  veko::P<CFreeForm> prototypes[5];
  veko::P<CGraphicDocument> previewDocument;
  veko::P<CGraphicShape> element;
  bool loading = false;
  std::unique_ptr<wxTimer> penWidthTimer;

  wxDECLARE_EVENT_TABLE();
};

} // namespace graphics::components
