/*
 * Lets the user pick a character from a grid by font, Unicode subset and range, and keeps the
 * choice in symbol and fontName. Create stores the starting values and builds the controls;
 * TransferDataToWindow then fills the combos and shows these values. After that the event handlers
 * change the stored values and refresh the display through updateSymbolDisplay, showSymbol and
 * showAtSubset. An empty fontName stands for the normal text font. While dontUpdate is set, the
 * symbol, subset and range handlers ignore their events.
 */
#include "graphics/components/symbols/CSymbolPickerDialog.h"

#include <wx/button.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>

#include "graphics/components/symbols/UnicodeSubsets.h"
#include "wxutil/CLanguageManager.h"

namespace graphics::components {

wxIMPLEMENT_DYNAMIC_CLASS(CSymbolPickerDialog, wxDialog);

wxBEGIN_EVENT_TABLE(CSymbolPickerDialog, wxDialog)
  EVT_LISTBOX(CSymbolPickerDialog::SymbolListId, CSymbolPickerDialog::onSymbolSelected)
  EVT_COMBOBOX(CSymbolPickerDialog::FontId, CSymbolPickerDialog::onFontSelected)
  EVT_COMBOBOX(CSymbolPickerDialog::SubsetId, CSymbolPickerDialog::onSubsetSelected)
  EVT_COMBOBOX(CSymbolPickerDialog::FromId, CSymbolPickerDialog::onFromSelected)
  EVT_UPDATE_UI(wxID_OK, CSymbolPickerDialog::onUpdateInsert)
wxEND_EVENT_TABLE()

namespace {

int32_t firstCode(const wxString& text) { return text.empty() ? -1 : static_cast<int32_t>(text[0].GetValue()); }

wxString label(const char* text) { return wxutil::translateLabel(text); }

} // namespace

CSymbolPickerDialog::CSymbolPickerDialog() = default;

CSymbolPickerDialog::CSymbolPickerDialog(const wxString& symbol, const wxString& fontName,
                                         const wxString& normalTextFontName, wxWindow* parent, wxWindowID id,
                                         const wxString& caption, const wxPoint& pos, const wxSize& size, long style) {
  Create(symbol, fontName, normalTextFontName, parent, id, caption, pos, size, style);
}

CSymbolPickerDialog::~CSymbolPickerDialog() = default;

bool CSymbolPickerDialog::Create(const wxString& symbolText, const wxString& font, const wxString& normalFont,
                                 wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style) {
  symbol = symbolText;
  fontName = font;
  normalTextFontName = normalFont;
  // Set before the window is created, since the context help button is decided at creation.
  // SetExtraStyle replaces the former flags, so the one that keeps events from reaching the parent
  // is named too.
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS | wxDIALOG_EX_CONTEXTHELP);
  wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
  createControls();
  // Fits the dialog to its contents and makes that the minimum size; centring comes after, when
  // the size is final.
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);
  return true;
}

void CSymbolPickerDialog::createControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* content = new wxBoxSizer(wxVERTICAL);
  top->Add(content, 1, wxEXPAND | wxALL, 5);
  const int centred = wxALIGN_CENTER_VERTICAL | wxALL;

  auto* firstRow = new wxBoxSizer(wxHORIZONTAL);
  content->Add(firstRow, 0, wxEXPAND, 5);
  auto* fontRow = new wxBoxSizer(wxHORIZONTAL);
  firstRow->Add(fontRow, 1, wxEXPAND, 5);
  fontRow->Add(new wxStaticText(this, wxID_STATIC, label("&Font:")), 0, centred, 5);
  fontCombo = new wxComboBox(this, FontId, wxEmptyString, wxDefaultPosition, wxSize(240, -1), 0, nullptr,
                             wxCB_READONLY);
  fontCombo->SetHelpText(label("The font from which to take the symbol."));
  fontRow->Add(fontCombo, 0, centred, 5);
  fontRow->Add(5, 5, 0, centred, 5);
  fontRow->Add(new wxStaticText(this, wxID_STATIC, label("&Subset:")), 0, centred, 5);
  subsetCombo = new wxComboBox(this, SubsetId, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxCB_READONLY);
  subsetCombo->SetMinSize(wxSize(250, -1));
  subsetCombo->SetHelpText(label("Shows a Unicode subset."));
  fontRow->Add(subsetCombo, 2, centred, 5);

  symbolList = new CSymbolListCtrl(this, SymbolListId, wxDefaultPosition, wxSize(500, 220), 0, "panel");
  content->Add(symbolList, 1, wxEXPAND | wxALL, 5);

  auto* codeRow = new wxBoxSizer(wxHORIZONTAL);
  content->Add(codeRow, 0, wxEXPAND, 5);
  symbolPreview = new wxStaticText(this, wxID_STATIC, "xxxx", wxDefaultPosition, wxSize(40, -1), wxALIGN_CENTRE);
  codeRow->Add(symbolPreview, 0, centred, 5);
  codeRow->Add(5, 5, 0, centred, 5);
  codeRow->Add(new wxStaticText(this, wxID_STATIC, label("&Character code:")), 0, centred, 5);
  characterCodeText = new wxTextCtrl(this, CharacterCodeId, wxEmptyString, wxDefaultPosition, wxSize(140, -1),
                                     wxTE_READONLY | wxTE_CENTRE);
  characterCodeText->SetHelpText(label("The character code."));
  codeRow->Add(characterCodeText, 0, centred, 5);
  codeRow->Add(5, 5, 1, centred, 5);
  codeRow->Add(new wxStaticText(this, wxID_STATIC, label("&From:")), 0, centred, 5);
  // onFromSelected tells the ranges apart by position, with Unicode at index 1, so the order
  // matters.
  const wxString ranges[] = {label("ASCII"), label("Unicode")};
  fromCombo = new wxComboBox(this, FromId, ranges[1], wxDefaultPosition, wxDefaultSize, 2, ranges, wxCB_READONLY);
  fromCombo->SetSelection(1);
  fromCombo->SetHelpText(label("The range to show."));
  codeRow->Add(fromCombo, 0, centred, 5);

  auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  content->Add(buttonRow, 0, wxEXPAND, 5);
  buttonRow->Add(5, 5, 1, centred, 5);
  auto* insert = new wxButton(this, wxID_OK, label("Insert"));
  insert->SetDefault();
  insert->SetHelpText(label("Inserts the chosen symbol."));
  buttonRow->Add(insert, 0, centred, 5);
  auto* close = new wxButton(this, wxID_CANCEL, label("Close"));
  close->SetHelpText(label("Closes the dialog without inserting a symbol."));
  buttonRow->Add(close, 0, centred, 5);
}

// Before TransferDataToWindow has filled the combo nothing matches and the name is only
// remembered; later calls select the entry at once, without scrolling the list.
void CSymbolPickerDialog::setInitialSubset(const wxString& name) {
  initialSubset = name;
  for (unsigned i = 0; i < subsetCombo->GetCount(); ++i)
    if (subsetCombo->GetString(i) == name) {
      subsetCombo->SetSelection(static_cast<int>(i));
      return;
    }
}

bool CSymbolPickerDialog::TransferDataToWindow() {
  dontUpdate = true;
  if (fontCombo->IsListEmpty()) {
    wxArrayString names = wxRichTextCtrl::GetAvailableFontNames();
    names.Sort();
    // Inserted after sorting, so that it stays at index 0, which onFontSelected reads as the empty
    // font name.
    names.Insert(label("(Normal text)"), 0);
    fontCombo->Append(names);
  }
  int fontIndex = fontName.empty() ? wxNOT_FOUND : fontCombo->FindString(fontName, false);
  fontCombo->SetSelection(fontIndex == wxNOT_FOUND ? 0 : fontIndex);

  // The mode comes first because it sets the range that the next check reads.
  symbolList->setUnicodeMode(fromUnicode);
  const int32_t code = firstCode(symbol);
  if (code != -1 && symbolList->getMinSymbol() <= code && code < symbolList->getMaxSymbol())
    symbolList->setSelection(code);
  // On the first call the subset combo is still empty, so no subset is scrolled to; SetFont brings
  // the selected symbol into view.
  updateSymbolDisplay(true, true);

  if (subsetCombo->IsListEmpty()) {
    const auto subsets = unicodeSubsets();
    int remembered = -1;
    // Entries are added in table order, so a combo index is also an index into the subset table,
    // as showAtSubset expects.
    for (size_t i = 0; i < subsets.size(); ++i) {
      subsetCombo->Append(wxString::FromUTF8(subsets[i].name));
      if (remembered == -1 && !initialSubset.empty() && initialSubset == subsets[i].name)
        remembered = static_cast<int>(i);
    }
    const int index = remembered == -1 ? 0 : remembered;
    subsetCombo->SetSelection(index);
    if (index > 0) {
      const int32_t first = subsets[static_cast<size_t>(index)].first;
      if (first == -1 || (symbolList->getMinSymbol() <= first && first < symbolList->getMaxSymbol()))
        symbolList->setSelection(first);
      Refresh();
      if (fromUnicode) showAtSubset();
    }
  }
  dontUpdate = false;
  return true;
}

// An empty fontName falls back to normalTextFontName and, if that is empty too, to the toolkit's
// normal font at its own size instead of 14 points.
wxFont CSymbolPickerDialog::displayFont() const {
  const wxString face = fontName.empty() ? normalTextFontName : fontName;
  if (face.empty()) return *wxNORMAL_FONT;
  return wxFont(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face);
}

void CSymbolPickerDialog::showSymbol(const wxFont& font) {
  if (symbol.empty()) {
    symbolPreview->SetLabel(wxEmptyString);
    characterCodeText->ChangeValue(wxEmptyString);
    return;
  }
  const int32_t code = firstCode(symbol);
  symbolPreview->SetFont(font);
  symbolPreview->SetLabel(symbol);
  // The letter A gives "41 hex (65 dec)". ChangeValue sends no text event, unlike SetValue.
  characterCodeText->ChangeValue(wxString::Format("%X hex (%d dec)", code, code));
}

// The order matters: SetFont scrolls the list to the selected code, and showAtSubset comes last so
// that the subset's start wins when both are asked for. A caller whose font is unchanged passes
// false, which keeps the list's cached glyph masks.
void CSymbolPickerDialog::updateSymbolDisplay(bool updateListFont, bool showSubset) {
  const wxFont font = displayFont();
  if (updateListFont) symbolList->SetFont(font);
  showSymbol(font);
  if (showSubset) showAtSubset();
}

// With 12 symbols per line, a subset beginning at 1024 leads to row 1024 / 12 = 85, which starts
// with 1020, so the subset begins in the fifth cell. A first code of -1 or outside the list's
// range scrolls nothing.
void CSymbolPickerDialog::showAtSubset() {
  if (!fromUnicode) return;
  const int index = subsetCombo->GetSelection();
  const auto subsets = unicodeSubsets();
  if (index < 0 || static_cast<size_t>(index) >= subsets.size()) return;
  const int32_t first = subsets[static_cast<size_t>(index)].first;
  if (first != -1 && symbolList->getMinSymbol() <= first && first <= symbolList->getMaxSymbol())
    symbolList->ScrollToRow(static_cast<size_t>(first / symbolList->getSymbolsPerLine()));
}

// A code of -1 empties symbol, which also disables Insert. For a code that belongs to no known
// subset the combo keeps its entry.
void CSymbolPickerDialog::onSymbolSelected(wxCommandEvent& event) {
  if (dontUpdate) return;
  const int32_t code = event.GetInt();
  symbol = code == -1 ? wxString() : wxString(wxUniChar(static_cast<unsigned>(code)));
  if (fromUnicode && code != -1) {
    const int32_t index = findUnicodeSubset(code);
    if (index != -1) {
      // Keeps onSubsetSelected from scrolling the list away from the cell just clicked, should the
      // change send an event.
      dontUpdate = true;
      subsetCombo->SetSelection(index);
      dontUpdate = false;
    }
  }
  showSymbol(displayFont());
}

void CSymbolPickerDialog::onFontSelected(wxCommandEvent&) {
  const int index = fontCombo->GetSelection();
  // Index 0 is the normal text entry and -1 means no choice; both give an empty name.
  fontName = index > 0 ? fontCombo->GetString(static_cast<unsigned>(index)) : wxString();
  updateSymbolDisplay(true, true);
}

// The font stays the same, so the list's font is not set again. The chosen symbol is kept even if
// the new range does not contain it.
void CSymbolPickerDialog::onFromSelected(wxCommandEvent&) {
  if (dontUpdate) return;
  fromUnicode = fromCombo->GetSelection() == 1;
  symbolList->setUnicodeMode(fromUnicode);
  updateSymbolDisplay(false, true);
}

void CSymbolPickerDialog::onSubsetSelected(wxCommandEvent&) {
  if (!dontUpdate) showAtSubset();
}

// Runs whenever the toolkit updates its controls, so code that changes symbol need not touch the
// button.
void CSymbolPickerDialog::onUpdateInsert(wxUpdateUIEvent& event) { event.Enable(!symbol.empty()); }

} // namespace graphics::components
