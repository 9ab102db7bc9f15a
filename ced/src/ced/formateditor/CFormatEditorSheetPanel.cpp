/*
 * Lets the user choose paper, size, orientation, media type, number of sheets and name for a
 * format. enterDialog fills the controls from the edited format; while the user works, the
 * handlers write paper, size and orientation into the editor's preview format; leaveDialog stores
 * the choices in the edited format and has the editor rebuild its pages. The updating flag keeps
 * storeIntoPreview quiet while controls are created or filled. createControls has to run before
 * the other page methods, because it sets the control pointers they use.
 */
#include "ced/formateditor/CFormatEditorSheetPanel.h"

#include <wx/combobox.h>
#include <wx/paper.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ced/app/CApp.h"
#include "ced/format/CFormatsManager.h"
#include "ced/formateditor/CFormatEditorWizard.h"
#include "ced/text/Formatting.h"
#include "ced/text/Texts.h"
#include "ced/text/Words.h"
#include "graphics/skin/CSkinManager.h"

namespace ced {

namespace {

// Both limits are themselves valid: canLeave accepts 50 and 999 but refuses 49.9 and 999.1.
constexpr double MinimumSheetMm = 50;
constexpr double MaximumSheetMm = 999;

} // namespace

// The one-page and two-page buttons have no entry here, as the preview does not depend on them;
// leaveDialog reads their state.
wxBEGIN_EVENT_TABLE(CFormatEditorSheetPanel, wxPanel)
  EVT_COMBOBOX(XRCID("PaperFormatComboBox"), CFormatEditorSheetPanel::onPaperSelected)
  EVT_COMBOBOX(XRCID("MediaTypeComboBox"), CFormatEditorSheetPanel::onMediaSelected)
  EVT_TEXT(XRCID("PaperWidthTextCtrl"), CFormatEditorSheetPanel::onSizeChanged)
  EVT_TEXT(XRCID("PaperHeightTextCtrl"), CFormatEditorSheetPanel::onSizeChanged)
  EVT_RADIOBUTTON(XRCID("OrientationPortraitRadioButton"), CFormatEditorSheetPanel::onSizeChanged)
  EVT_RADIOBUTTON(XRCID("OrientationLandscapeRadioButton"), CFormatEditorSheetPanel::onSizeChanged)
wxEND_EVENT_TABLE()

CFormatEditorSheetPanel::CFormatEditorSheetPanel(int targetType) : targetType(targetType) {}

// The flag goes up before loading because text controls can send change events while they are
// built, when paperList is still null. storeIntoPreview tests the flag first and so never reaches
// that pointer.
void CFormatEditorSheetPanel::createControls(CFormatEditorWizard* owner) {
  updating = true;
  loadPanel(owner, "ced.FormatEditorSheetPanel");
  paperList = XRCCTRL(*this, "PaperFormatComboBox", wxComboBox);
  mediaList = XRCCTRL(*this, "MediaTypeComboBox", wxComboBox);
  widthField = XRCCTRL(*this, "PaperWidthTextCtrl", wxTextCtrl);
  heightField = XRCCTRL(*this, "PaperHeightTextCtrl", wxTextCtrl);
  widthUnit = XRCCTRL(*this, "PaperWidthExtLabel", wxStaticText);
  heightUnit = XRCCTRL(*this, "PaperHeightExtLabel", wxStaticText);
  portraitButton = XRCCTRL(*this, "OrientationPortraitRadioButton", wxRadioButton);
  landscapeButton = XRCCTRL(*this, "OrientationLandscapeRadioButton", wxRadioButton);
  onePageButton = XRCCTRL(*this, "OnePageRadioButton", wxRadioButton);
  twoPagesButton = XRCCTRL(*this, "TwoPagesRadioButton", wxRadioButton);
  nameField = XRCCTRL(*this, "NameTextCtrl2", wxTextCtrl);
  idField = XRCCTRL(*this, "IdTextCtrl", wxTextCtrl);
  idLabel = XRCCTRL(*this, "IdLabel", wxStaticText);

  mediaList->Clear();
  for (int media = MediaPaper; media <= MediaLightscribe; ++media)
    if (isMediaTypeAllowed(media, targetType)) mediaList->Append(getMediaTypeDisplayName(media));
  // The id stays out of the user's sight; enterDialog still fills the field, but leaveDialog does
  // not read it back.
  idField->Hide();
  idLabel->Hide();
  fillPaperList();
  updating = false;
  graphics::CSkinManager::getInstance()->applySkin(this);
}

// The custom entry must stay at index 0, since selectedPaper and enterDialog fall back to that
// index. The list owns the client data objects and deletes them when it is cleared. Without a
// paper database the loop does not run and the custom entry is the sole choice.
void CFormatEditorSheetPanel::fillPaperList() {
  paperList->Clear();
  const wxString custom = translateText("ced.CFormatEditorWizard.CustomPaperformat", "<Custom>");
  paperList->Append(custom, new CPaperClientData(0, custom, 0, 0));
  wxPrintPaperDatabase* papers = CApp::getInstance()->getPaperDatabase();
  for (size_t i = 0; papers && i < papers->GetCount(); ++i) {
    wxPrintPaperType* paper = papers->Item(i);
    const wxSize size = paper->GetSizeMM();
    auto* entry = new CPaperClientData(paper->GetId(), paper->GetName(), size.x, size.y);
    wxString text = entry->name;
    // An entry named "A4" of 210 by 297 shows as "A4 (210mm x 297mm)" with the default text; one
    // without a width shows its bare name.
    if (entry->width > 0) {
      text = translateText("CFormatEditorSheetPanel.PaperFormat", "%PAPERNAME% (%PAPERWIDTH%mm x %PAPERHEIGHT%mm)");
      text.Replace("%PAPERNAME%", entry->name);
      text.Replace("%PAPERWIDTH%", wxString::Format("%d", entry->width));
      text.Replace("%PAPERHEIGHT%", wxString::Format("%d", entry->height));
    }
    paperList->Append(text, entry);
  }
}

// The cast holds because fillPaperList attaches a CPaperClientData to each entry. The list keeps
// ownership, so the pointer must not outlive the next fill.
CFormatEditorSheetPanel::CPaperClientData* CFormatEditorSheetPanel::selectedPaper() const {
  int selection = paperList->GetSelection();
  if (selection == wxNOT_FOUND) selection = 0;
  return static_cast<CPaperClientData*>(paperList->GetClientObject(static_cast<unsigned>(selection)));
}

// Setting the text fields fires their change handlers, which would copy half-filled controls into
// the preview. The flag holds them off until the controls agree with the format.
void CFormatEditorSheetPanel::enterDialog(wxWindow*) {
  updating = true;
  veko::P<CDocumentFormat> format = editor->getEditedFormat();
  const veko::P<CSheetFormat>& sheet = format->getSheet(0);
  // A paper the list does not know is edited as a custom one.
  int match = 0;
  for (unsigned i = 0; i < paperList->GetCount(); ++i) {
    if (static_cast<CPaperClientData*>(paperList->GetClientObject(i))->paperId == sheet->getPaperId()) {
      match = static_cast<int>(i);
      break;
    }
  }
  paperList->SetSelection(match);
  showMeasure(sheet->getWidth(), widthField, widthUnit);
  showMeasure(sheet->getHeight(), heightField, heightUnit);
  if (sheet->getOrientation() == OrientationLandscape) landscapeButton->SetValue(true);
  else portraitButton->SetValue(true);
  const int media = format->getMediaType();
  mediaList->SetSelection(media >= 0 && media < static_cast<int>(mediaList->GetCount()) ? media : wxNOT_FOUND);
  if (format->getSheetCount() == 2) twoPagesButton->SetValue(true);
  else onePageButton->SetValue(true);
  nameField->SetValue(format->getName());
  idField->SetValue(format->getId());
  // Cleared before the call below, which would otherwise return at once; the preview is thus
  // redrawn after the last control is set.
  updating = false;
  storeIntoPreview();
}

// A listed paper fixes the size, so the measure fields open only for the custom entry. Disc and
// Lightscribe media allow one sheet: a two-page choice is switched back to one page as well as
// disabled. With no media selected, two pages remain allowed.
void CFormatEditorSheetPanel::update() {
  const bool custom = selectedPaper()->paperId == 0;
  widthField->Enable(custom);
  heightField->Enable(custom);
  const int media = mediaList->GetSelection();
  const bool twoAllowed = media != MediaDisc && media != MediaLightscribe;
  twoPagesButton->Enable(twoAllowed);
  if (!twoAllowed && twoPagesButton->GetValue()) onePageButton->SetValue(true);
}

void CFormatEditorSheetPanel::afterShow() { nameField->SetFocus(); }

// Writes to sheet 0 of the preview format and leaves the edited format alone. Item index -1 marks
// no item.
void CFormatEditorSheetPanel::storeIntoPreview() {
  if (updating || paperList->GetSelection() == wxNOT_FOUND) return;
  const veko::P<CSheetFormat>& sheet = editor->getPreviewFormat()->getSheet(0);
  sheet->setPaperId(selectedPaper()->paperId);
  sheet->setWidth(readMeasure(widthField, -1, 9999));
  sheet->setHeight(readMeasure(heightField, -1, 9999));
  sheet->setOrientation(portraitButton->GetValue() ? OrientationPortrait : OrientationLandscape);
  editor->updatePreview(0, -1, true, nullptr, nullptr, false);
}

// Going back or staying is not checked, so a user can retreat from an unfinished page. Going
// forward, both checks run even if the first fails; with an empty name and a bad size the user
// gets both messages and the focus ends on the paper list.
bool CFormatEditorSheetPanel::canLeave(CProject*, int32_t from, int32_t to) {
  if (to <= from) return true;
  bool answer = true;
  if (nameField->GetValue().empty()) {
    answer = refuse(translateText("ced.CFormatEditorWizard.NameNeeded",
                                  "Please enter the name of the format before you continue."));
    nameField->SetFocus();
  }
  const double w = readMeasure(widthField, -1, 9999);
  const double h = readMeasure(heightField, -1, 9999);
  if (w < MinimumSheetMm || w > MaximumSheetMm || h < MinimumSheetMm || h > MaximumSheetMm) {
    answer = refuse(translateText("ced.CFormatEditorWizard.InvalidPaper", "The sheet size is not valid."));
    paperList->SetFocus();
  }
  return answer;
}

// The sheet count is set first so that the loop also reaches a second sheet, which gets the same
// paper, orientation and size as the first. rebuildPages comes last because the page list follows
// the sheet count.
void CFormatEditorSheetPanel::leaveDialog(wxWindow*) {
  veko::P<CDocumentFormat> format = editor->getEditedFormat();
  format->setSheetCount(onePageButton->GetValue() ? 1 : 2);
  // A media type the list does not offer stays as it was.
  if (mediaList->GetSelection() != wxNOT_FOUND) format->setMediaType(mediaList->GetSelection());
  const CPaperClientData* paper = selectedPaper();
  for (int s = 0; s < format->getSheetCount(); ++s) {
    const veko::P<CSheetFormat>& sheet = format->getSheet(s);
    sheet->setPaperId(paper->paperId);
    sheet->setOrientation(portraitButton->GetValue() ? OrientationPortrait : OrientationLandscape);
    // A listed paper supplies its own whole millimetres instead of the text in the fields; only a
    // custom size is read back from them.
    if (paper->paperId != 0) {
      sheet->setWidth(paper->width);
      sheet->setHeight(paper->height);
    } else {
      sheet->setWidth(readMeasure(widthField, -1, 9999));
      sheet->setHeight(readMeasure(heightField, -1, 9999));
    }
  }
  format->setName(nameField->GetValue());
  // An existing id is kept, so editing a format does not change its identity.
  if (format->isIdEmpty()) format->setId(editor->getFormatsManager()->createFormatId());
  editor->rebuildPages();
}

void CFormatEditorSheetPanel::onPaperSelected(wxCommandEvent&) {
  update();
  if (updating || paperList->GetSelection() == wxNOT_FOUND) return;
  const CPaperClientData* paper = selectedPaper();
  // Choosing the custom entry leaves the previous numbers in the fields as a starting point.
  if (paper->paperId != 0) {
    showMeasure(paper->width, widthField, widthUnit);
    showMeasure(paper->height, heightField, heightUnit);
  }
  storeIntoPreview();
}

void CFormatEditorSheetPanel::onMediaSelected(wxCommandEvent&) { update(); }

void CFormatEditorSheetPanel::onSizeChanged(wxCommandEvent&) { storeIntoPreview(); }

} // namespace ced
