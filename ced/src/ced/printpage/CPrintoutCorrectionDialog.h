#pragma once

#include <wx/dialog.h>

#include "ced/print/CPrintoutDocument.h"
#include "ced/print/CPrinterInfo.h"
#include "ced/print/CPrintoutPrinter.h"
#include "graphics/geometry/CPointD.h"
#include "graphics/model/CGraphicContainer.h"
#include "veko/base/P.h"

class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

namespace graphics::components {
class CView;
}

namespace ced {

class IWizard;

// Lets the user shift the printout of one printer, paper and orientation
// by a few millimetres; the preview shows the paper moving under the
// places and red arrows of the shift. Made for one run.
class CPrintoutCorrectionDialog : public wxDialog {
public:
  // Its help goes to the wizard's, to the application's without one.
  CPrintoutCorrectionDialog(IWizard* wizard, wxWindow* parent);

  // True when the user accepted; only then the settings take the shift and
  // the show-before-printing choice. Saving them is the caller's.
  bool run(CPrintoutSheet& sheet, CPrinterInfo& settings, bool printMode);

  // Shown for the sheet with the settings, the common use of run.
  static bool showFor(IWizard* wizard, wxWindow* parent, CPrintoutSheet& sheet, CPrinterInfo& settings,
                      bool printMode);
  // The paper printer's correction step through this dialog.
  static CWxPrintSession::CorrectionRunner makeRunner();

  // The title for the settings (printer, paper name or "-", orientation).
  static wxString makeTitle(const CPrinterInfo& settings);

  // (right - left, down - up) of the fields, each 0 to 200 mm.
  graphics::CPointD readValues() const;
  veko::P<graphics::CGraphicContainer> getPreviewDocument() const;

  wxTextCtrl* getUpField() const { return upField; }
  wxTextCtrl* getDownField() const { return downField; }
  wxTextCtrl* getLeftField() const { return leftField; }
  wxTextCtrl* getRightField() const { return rightField; }
  wxCheckBox* getShowBeforePrintBox() const { return showBeforePrintBox; }
  wxButton* getOkButton() const { return okButton; }
  graphics::components::CView* getView() const { return view; }

  // Builds the previews from the sheet and the settings without showing
  // the dialog, as run does before it shows it.
  void prepare(CPrintoutSheet& sheet, const CPrinterInfo& settings, bool printMode);
  // Takes the fields into the settings, as an accepted run does.
  void storeValues(CPrinterInfo& settings) const;

private:
  void buildControls();
  void buildPreview();
  void loadValues(const CPrinterInfo& settings);
  void updatePreview();
  void onTextChanged(wxCommandEvent& event);
  void onHelp(wxCommandEvent& event);
  void onOk(wxCommandEvent& event);

  wxStaticText* upUnit = nullptr;
  wxStaticText* downUnit = nullptr;
  wxStaticText* leftUnit = nullptr;
  wxStaticText* rightUnit = nullptr;
  wxTextCtrl* upField = nullptr;
  wxTextCtrl* downField = nullptr;
  wxTextCtrl* leftField = nullptr;
  wxTextCtrl* rightField = nullptr;
  wxCheckBox* showBeforePrintBox = nullptr;
  wxButton* okButton = nullptr;
  wxButton* helpButton = nullptr;
  wxStaticText* descriptionLabel = nullptr;
  graphics::components::CView* view = nullptr;
  IWizard* wizard = nullptr;
  veko::P<CPrintoutSheet> sheet;
  veko::P<graphics::CGraphicContainer> backgrounds;
  bool loading = false;
};

} // namespace ced
