#pragma once

#include <wx/dialog.h>

#include "ced/format/CDocumentFormat.h"
#include "graphics/model/CGraphicContainer.h"
#include "veko/base/P.h"

class wxStaticText;
class wxTextCtrl;

namespace graphics::components {
class CView;
}

namespace ced {

class IWizard;

// Adapts a disc format to the discs at hand: the outer and inner diameter of
// its disc places and its name, with a preview that marks the diameter being
// typed. Changes only the format it is given, and only on OK.
class CDiscRadiusDialog : public wxDialog {
public:
  enum Field { NoField = 0, OuterField = 1, InnerField = 2 };
  static constexpr int DimensionOverlay = 100;
  static constexpr int CollisionOverlay = 200;

  // The wizard gives the help; may be null (the application's help then).
  CDiscRadiusDialog(IWizard* wizard, wxWindow* parent);

  // True when ended with OK; the format then holds the new name and diameters.
  bool run(CDocumentFormat* format);
  bool showFor(CDocumentFormat* format) { return run(format); }

  // Takes the fields as run does before it shows the dialog.
  void prepare(CDocumentFormat* format);
  // The fields' values applied to the format: name, then every disc's
  // diameters around its centre, kept off the sheet's left and top edges.
  void applyValues(CDocumentFormat& format) const;
  void updatePreview(Field field);

  wxTextCtrl* getInnerField() const { return innerField; }
  wxTextCtrl* getOuterField() const { return outerField; }
  wxTextCtrl* getNameField() const { return nameField; }
  graphics::components::CView* getView() const { return view; }
  graphics::CGraphicContainer* getDimensionOverlay() const { return dimensions.get(); }

private:
  void fillFields();
  Field focusedField() const;
  // False, after telling the user, for the first disc that does not fit.
  bool checkDiscs(CDocumentFormat& candidate);
  void inform(const wxString& message);
  // An error box; the field at fault, if one, gets the focus.
  void refuse(const wxString& message, wxWindow* field = nullptr);

  void onHelp(wxCommandEvent& event);
  void onFieldChanged(wxCommandEvent& event);
  void onChildFocus(wxChildFocusEvent& event);
  void onOk(wxCommandEvent& event);

  wxStaticText* innerUnit = nullptr;
  wxStaticText* outerUnit = nullptr;
  wxTextCtrl* innerField = nullptr;
  wxTextCtrl* outerField = nullptr;
  wxTextCtrl* nameField = nullptr;
  graphics::components::CView* view = nullptr;
  IWizard* wizard = nullptr;
  veko::P<CDocumentFormat> format;
  veko::P<graphics::CGraphicDocument> dimensions;
  veko::P<graphics::CGraphicDocument> collisions;
  bool filling = false;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
