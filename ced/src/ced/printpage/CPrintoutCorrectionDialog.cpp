/*
 * Runs a modal dialog in which the user shifts a printout on its paper, and writes the shift into
 * the printer settings when it is accepted. The constructor builds and skins the controls; prepare
 * then takes the sheet, draws its items once and fills the fields from the settings. From there a
 * text change goes through onTextChanged to updatePreview, which reads the fields again and hands
 * the view a fresh document. Until prepare has set the sheet there is no preview. On OK run stores
 * the fields; on any other result the settings stay as they were.
 */
#include "ced/printpage/CPrintoutCorrectionDialog.h"

#include <cmath>

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cmndata.h>
#include <wx/paper.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ced/app/CApp.h"
#include "ced/formatdialogs/DialogHelpers.h"
#include "ced/skin/CSkinManager.h"
#include "ced/skin/SkinNames.h"
#include "ced/text/Formatting.h"
#include "ced/text/Texts.h"
#include "ced/text/Words.h"
#include "graphics/components/view/CView.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/geometry/CMatrix.h"
#include "graphics/skin/CSkinManager.h"

namespace ced {
namespace {

// Upper limit of each field. Opposite fields are subtracted, so the shift on an axis lies between
// -200 and 200.
constexpr double MaximumShiftMm = 200;

// Adds exactly three cells, which fill one row of the three-column grid. The field is returned and
// the unit label comes back through the reference; the label stays empty until loadValues passes
// it to showMeasure.
wxTextCtrl* addRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, const char* name,
                   const char* unitName, wxStaticText*& unit) {
  grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  auto* field = new wxTextCtrl(parent, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
  grid->Add(field, 0, wxEXPAND);
  unit = new wxStaticText(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, unitName);
  grid->Add(unit, 0, wxALIGN_CENTER_VERTICAL);
  return field;
}

} // namespace

CPrintoutCorrectionDialog::CPrintoutCorrectionDialog(IWizard* owner, wxWindow* parent) : wizard(owner) {
  loading = true;
  Create(parent, wxID_ANY, translateText("ced.CPrintoutCorrectionDialog.Title", "Adjust printout"), wxDefaultPosition,
         wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "ced.PrintoutCorrectionDialog");
  buildControls();

  veko::P<CSkinManager> skin = CSkinManager::getInstance();
  view->setBackgroundGradient(graphics::CGradient(skin->getColour(GradientPrintPreviewEnd),
                                                  skin->getColour(GradientPrintPreviewStart),
                                                  skin->getGradientStyle(GradientStylePrintPreview)));
  veko::P<graphics::components::CRulerParam> rulers = view->getRulerParam();
  rulers->setBackgroundColour(skin->getColour(RulerBackgroundPrintPreview));
  rulers->setTextColour(skin->getColour(RulerTextColorPrintPreview));
  rulers->setHighlightColour(skin->getColour(RulerMarkingView));
  loading = false;

  wxAcceleratorEntry f1(wxACCEL_NORMAL, WXK_F1, helpButton->GetId());
  wxAcceleratorTable accelerators(1, &f1);
  SetAcceleratorTable(accelerators);

  // Kept before skinning, because the label has to get its unwrapped text back afterwards.
  const wxString description = descriptionLabel->GetLabel();
  SetSize(scaleSizeToDpi(wxSize(500, 400)));
  skin->applySkin(this);
  // Skinning may reset the label; it is wrapped to the final width.
  descriptionLabel->SetLabel(description);
  // Wrap puts line breaks into the label for a fixed width, so it comes after the size is set: a
  // dialog 500 pixels wide wraps at 450.
  descriptionLabel->Wrap(static_cast<int>(GetSize().GetWidth() * 0.9));
  Layout();

  for (wxTextCtrl* field : {upField, downField, leftField, rightField})
    field->Bind(wxEVT_TEXT, &CPrintoutCorrectionDialog::onTextChanged, this);
  // The dialog's own: F1's accelerator sends the button's command here.
  Bind(wxEVT_BUTTON, &CPrintoutCorrectionDialog::onHelp, this, helpButton->GetId());
  // An accelerator's command can arrive as a menu event as well as a button event, so the same
  // handler is bound for both.
  Bind(wxEVT_MENU, &CPrintoutCorrectionDialog::onHelp, this, helpButton->GetId());
  okButton->Bind(wxEVT_BUTTON, &CPrintoutCorrectionDialog::onOk, this);
}

// Creates the controls and their sizers. The constructor uses the view, the help button, the
// fields and the description right after this, so it has to run first.
void CPrintoutCorrectionDialog::buildControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  descriptionLabel = new wxStaticText(
      this, wxID_ANY,
      translateText("ced.CPrintoutCorrectionDialog.Description",
                    "If your printer does not place the printout exactly, move it here. The arrows show how far."),
      wxDefaultPosition, wxDefaultSize, 0, "DescriptionLabel");
  top->Add(descriptionLabel, 0, wxALL | wxEXPAND, 8);

  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  view = new graphics::components::CView(this, wxID_ANY, wxDefaultPosition, wxSize(200, 200),
                                         graphics::CSkinManager::getInstance()->getSkinProvider().get(), 0);
  view->SetName("View");
  // Proportion 1 gives the view the extra width when the dialog is resized; the column with the
  // fields keeps its own.
  middle->Add(view, 1, wxEXPAND | wxRIGHT, 8);

  auto* grid = new wxFlexGridSizer(3, 4, 6);
  upField = addRow(this, grid, translateText("ced.CPrintoutCorrectionDialog.MoveUp", "Move up"), "MoveUpTextCtrl",
                   "MoveUpExtLabel", upUnit);
  downField = addRow(this, grid, translateText("ced.CPrintoutCorrectionDialog.MoveDown", "Move down"),
                     "MoveDownTextCtrl", "MoveDownExtLabel", downUnit);
  leftField = addRow(this, grid, translateText("ced.CPrintoutCorrectionDialog.MoveLeft", "Move left"),
                     "MoveLeftTextCtrl", "MoveLeftExtLabel", leftUnit);
  rightField = addRow(this, grid, translateText("ced.CPrintoutCorrectionDialog.MoveRight", "Move right"),
                      "MoveRightTextCtrl", "MoveRightExtLabel", rightUnit);
  auto* side = new wxBoxSizer(wxVERTICAL);
  side->Add(grid, 0);
  showBeforePrintBox = new wxCheckBox(
      this, wxID_ANY, translateText("ced.CPrintoutCorrectionDialog.ShowBeforePrintout", "Show before every printout"),
      wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "ShowBeforePrintoutCheckbox");
  side->Add(showBeforePrintBox, 0, wxTOP, 10);
  middle->Add(side, 0);
  top->Add(middle, 1, wxLEFT | wxRIGHT | wxEXPAND, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  helpButton = new wxButton(this, wxID_HELP, translateText("ced.CPrintoutCorrectionDialog.Help", "Help"),
                            wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "HelpButton");
  buttons->Add(helpButton, 0);
  buttons->AddStretchSpacer();
  okButton = new wxButton(this, wxID_OK, translateText("ced.CPrintoutCorrectionDialog.Ok", "OK"), wxDefaultPosition,
                          wxDefaultSize, 0, wxDefaultValidator, "OkButton");
  // Enter in a field presses it: OK, or Print before a print.
  okButton->SetDefault();
  buttons->Add(okButton, 0, wxRIGHT, 6);
  // Needs no handler here: wxDialog ends the modal loop itself for wxID_CANCEL, and run then
  // returns false.
  buttons->Add(new wxButton(this, wxID_CANCEL, translateText("ced.CPrintoutCorrectionDialog.Cancel", "Cancel")), 0);
  top->Add(buttons, 0, wxALL | wxEXPAND, 8);
  SetSizer(top);
}

// Scans the translated title once from left to right and copies what is no placeholder. A value
// goes straight to the result and is not scanned again: with a printer named "%PAPERID%", i moves
// 13 characters past "%PRINTERNAME%" and the name appears as it is.
wxString CPrintoutCorrectionDialog::makeTitle(const CPrinterInfo& settings) {
  wxString title = translateText("ced.CPrintoutCorrectionDialog.AdjustPrinter",
                                 "Adjust printout [%PRINTERNAME%, %PAPERID%, %ORIENTATION%]");
  const wxPrintPaperType* paper =
      CApp::getInstance()->getPaperDatabase()->FindPaperType(static_cast<wxPaperSize>(settings.getPaperId()));
  // Replaced one after the other: a printer named like a placeholder stays as it is.
  wxString printer = settings.getName();
  // A paper id that the database doesn't know gives a null type, shown as "-".
  wxString paperName = paper ? paper->GetName() : wxString("-");
  wxString orientation = getOrientationDisplayName(settings.getOrientation());
  wxString result;
  for (size_t i = 0; i < title.size();) {
    bool replaced = false;
    for (const auto& [tag, value] : {std::pair<wxString, wxString>{"%PRINTERNAME%", printer},
                                     {"%PAPERID%", paperName},
                                     {"%ORIENTATION%", orientation}}) {
      if (title.compare(i, tag.size(), tag) == 0) {
        result += value;
        i += tag.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) result += title[i++];
  }
  return result;
}

// The order matters: buildPreview reads the sheet, and loadValues ends in updatePreview, which
// needs both the sheet and the item drawings. The print mode changes only the label of the OK
// button.
void CPrintoutCorrectionDialog::prepare(CPrintoutSheet& printoutSheet, const CPrinterInfo& settings, bool printMode) {
  if (printMode) okButton->SetLabel(translateText("ced.CPrintoutCorrectionDialog.PrintButton", "Print"));
  SetTitle(makeTitle(settings));
  sheet = &printoutSheet;
  buildPreview();
  loadValues(settings);
}

bool CPrintoutCorrectionDialog::run(CPrintoutSheet& printoutSheet, CPrinterInfo& settings, bool printMode) {
  prepare(printoutSheet, settings, printMode);
  CentreOnParent(wxBOTH);
  if (ShowModal() != wxID_OK) return false;
  storeValues(settings);
  return true;
}

void CPrintoutCorrectionDialog::storeValues(CPrinterInfo& settings) const {
  const graphics::CPointD shift = readValues();
  settings.setCorrectionY(shift.y);
  settings.setCorrectionX(shift.x);
  settings.setShowCorrectionDialog(showBeforePrintBox->GetValue());
}

bool CPrintoutCorrectionDialog::showFor(IWizard* wizard, wxWindow* parent, CPrintoutSheet& sheet,
                                        CPrinterInfo& settings, bool printMode) {
  auto* dialog = new CPrintoutCorrectionDialog(wizard, parent);
  const bool accepted = dialog->run(sheet, settings, printMode);
  // A wxWidgets window is destroyed through Destroy, not delete, so that its pending events can
  // still be handled. The result and the stored settings no longer depend on the dialog by then.
  dialog->Destroy();
  return accepted;
}

CWxPrintSession::CorrectionRunner CPrintoutCorrectionDialog::makeRunner() {
  // Captures nothing, so the runner can outlive whoever asked for it; each call makes a new
  // dialog.
  return [](IWizard* wizard, wxWindow* parent, CPrintoutSheet& sheet, CPrinterInfo& settings) {
    return showFor(wizard, parent, sheet, settings, true);
  };
}

// Collects the symbols of the filled places in one container, in sheet coordinates. This happens
// once per prepare, since a shift moves the paper and not the items.
void CPrintoutCorrectionDialog::buildPreview() {
  auto looks = graphics::CGraphicContainer::create();
  for (int i = 0; i < sheet->getItemCount(); ++i) {
    const veko::P<CPrintoutItem>& item = sheet->getItem(i);
    if (item->isEmpty()) continue;
    auto look = graphics::CGraphicContainer::create();
    item->getPlace()->createSymbol(look.get(), 0);
    const graphics::CRectD rect = item->getRectOnSheet();
    // Moves the symbol from its own origin to its place: for an item at (20, 30) its elements move
    // by 20 and 30.
    look->transformAll(graphics::CMatrix::translation(rect.x, rect.y));
    looks->addElementsOf(look.get());
  }
  backgrounds = looks;
}

// Splits each signed correction over two fields, one of which is 0: x = -3 gives left 3 and right
// 0. While loading is set, text events don't redraw half-filled fields; the direct call to
// updatePreview draws once at the end.
void CPrintoutCorrectionDialog::loadValues(const CPrinterInfo& settings) {
  loading = true;
  const double x = settings.getCorrectionX();
  const double y = settings.getCorrectionY();
  showMeasure(y < 0 ? -y : 0, upField, upUnit);
  showMeasure(y > 0 ? y : 0, downField, downUnit);
  showMeasure(x < 0 ? -x : 0, leftField, leftUnit);
  showMeasure(x > 0 ? x : 0, rightField, rightUnit);
  showBeforePrintBox->SetValue(settings.getShowCorrectionDialog());
  updatePreview();
  loading = false;
}

// Both fields of an axis may be filled: left 2 and right 5 give x = 3, which a later loadValues
// shows as right 3. Positive is right and down, so up 4 alone gives y = -4.
graphics::CPointD CPrintoutCorrectionDialog::readValues() const {
  const double up = readMeasure(upField, 0, MaximumShiftMm);
  const double down = readMeasure(downField, 0, MaximumShiftMm);
  const double left = readMeasure(leftField, 0, MaximumShiftMm);
  const double right = readMeasure(rightField, 0, MaximumShiftMm);
  return {right - left, down - up};
}

// updatePreview replaces this document, so a result kept from before a change shows the old shift.
veko::P<graphics::CGraphicContainer> CPrintoutCorrectionDialog::getPreviewDocument() const {
  return view->getDocument();
}

void CPrintoutCorrectionDialog::updatePreview() {
  if (!sheet || !sheet->getSheetFormat()) return;
  const CSheetFormat& format = *sheet->getSheetFormat();
  const graphics::CPointD shift = readValues();
  const bool portrait = format.getOrientation() == 1;
  // The paper moves against the shift while the items stay: with x = 3 its left edge is at -3, so
  // an item at 20 lies 23 from the edge. Subtracting from 0.0 avoids a negative zero when there is
  // no shift. Any orientation other than 1 swaps the sides, 210 x 297 becoming 297 x 210.
  const graphics::CRectD paperRect(0.0 - shift.x, 0.0 - shift.y, portrait ? format.getWidth() : format.getHeight(),
                                   portrait ? format.getHeight() : format.getWidth());
  veko::P<graphics::CGraphicDocument> document = graphics::CGraphicDocument::create();
  // Added first, so that the items and arrows come after the paper in the document.
  document->addElement(veko::makeP<graphics::CGraphicPaper>(paperRect).get());
  // Copies: the looks stay the dialog's for the next update.
  if (backgrounds)
    for (int i = 0; i < backgrounds->getElementCount(); ++i)
      document->addElement(backgrounds->getElement(i)->clone().get());
  document->setContentBox(paperRect);
  for (int i = 0; i < sheet->getItemCount(); ++i) {
    const veko::P<CPrintoutItem>& item = sheet->getItem(i);
    if (item->isEmpty()) continue;
    const graphics::CPointD centre = item->getRectOnSheet().getCentre();
    // One arrow per axis, and none for a shift near zero, which would have no length. With the
    // centre at x = 60 and a shift of 3 it spans 57 to 60.
    if (!nearlyZero(shift.x))
      document->addElement(veko::makeP<graphics::CGraphicArrow>(graphics::CPointD{centre.x - shift.x, centre.y},
                                                                centre, *wxRED_PEN, *wxRED_BRUSH)
                               .get());
    if (!nearlyZero(shift.y))
      document->addElement(veko::makeP<graphics::CGraphicArrow>(graphics::CPointD{centre.x, centre.y - shift.y},
                                                                centre, *wxRED_PEN, *wxRED_BRUSH)
                               .get());
  }
  view->setDocument(document.get());
  view->Refresh();
}

void CPrintoutCorrectionDialog::onTextChanged(wxCommandEvent& event) {
  // Lets the event go on to other handlers, as the text control may need it too.
  event.Skip();
  if (!loading) updatePreview();
}

void CPrintoutCorrectionDialog::onHelp(wxCommandEvent&) { showDialogHelp(wizard, "printout_correction"); }

// Makes ShowModal return wxID_OK in run, which then reads the fields; nothing is stored here.
void CPrintoutCorrectionDialog::onOk(wxCommandEvent&) { EndModal(wxID_OK); }

} // namespace ced
