/*
 * A modal picker dialog with combo boxes for font, subset and code range, a symbol list, a preview
 * and a code field. It can be made in two steps, with the default constructor and then Create, or
 * in one with the full constructor. The selection handlers, the display methods and the getters
 * share the symbol and fontName members, which a caller reads back once the dialog has closed.
 */
#pragma once

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "graphics/components/symbols/CSymbolListCtrl.h"

namespace graphics::components {

// Picks one character of a font (or of the surrounding text's font) from
// the codes 0..255 or the Unicode range 0..65535 with named subsets.
class CSymbolPickerDialog : public wxDialog {
public:
  static constexpr wxWindowID CharacterCodeId = 10601;
  static constexpr wxWindowID FontId = 10602;
  static constexpr wxWindowID FromId = 10603;
  static constexpr wxWindowID SubsetId = 10605;
  static constexpr wxWindowID SymbolListId = 10608;

  // Takes no parent, so Create has to follow before the dialog can be shown. The dynamic class
  // macro below also needs this constructor.
  CSymbolPickerDialog();
  CSymbolPickerDialog(const wxString& symbol, const wxString& fontName, const wxString& normalTextFontName,
                      wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& caption = "Symbols",
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
  ~CSymbolPickerDialog() override;

  bool Create(const wxString& symbol, const wxString& fontName, const wxString& normalTextFontName, wxWindow* parent,
              wxWindowID id = wxID_ANY, const wxString& caption = "Symbols", const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize,
              long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);

  void setInitialSubset(const wxString& name);
  // Returned by value, so the caller may keep the result after the dialog is destroyed.
  wxString getSymbol() const { return symbol; }
  wxString getFontName() const { return fontName; }

  // wxWidgets calls this while it initialises the dialog, before the user can act.
  bool TransferDataToWindow() override;

  wxComboBox* getFontCombo() const { return fontCombo; }
  wxComboBox* getSubsetCombo() const { return subsetCombo; }
  wxComboBox* getFromCombo() const { return fromCombo; }
  CSymbolListCtrl* getSymbolList() const { return symbolList; }
  wxStaticText* getSymbolPreview() const { return symbolPreview; }
  wxTextCtrl* getCharacterCodeText() const { return characterCodeText; }

private:
  void createControls();
  wxFont displayFont() const;
  void showSymbol(const wxFont& font);
  void updateSymbolDisplay(bool updateListFont, bool showSubset);
  void showAtSubset();
  void onSymbolSelected(wxCommandEvent& event);
  void onFontSelected(wxCommandEvent& event);
  void onSubsetSelected(wxCommandEvent& event);
  void onFromSelected(wxCommandEvent& event);
  void onUpdateInsert(wxUpdateUIEvent& event);

  // The control pointers do not own their windows; wxWidgets destroys child windows with their
  // parent.
  wxComboBox* fontCombo = nullptr;
  wxComboBox* subsetCombo = nullptr;
  CSymbolListCtrl* symbolList = nullptr;
  wxStaticText* symbolPreview = nullptr;
  wxTextCtrl* characterCodeText = nullptr;
  wxComboBox* fromCombo = nullptr;
  wxString fontName;
  wxString symbol;
  wxString initialSubset;
  bool fromUnicode = true;
  wxString normalTextFontName;
  bool dontUpdate = false;

  wxDECLARE_DYNAMIC_CLASS(CSymbolPickerDialog);
  wxDECLARE_EVENT_TABLE();
};

} // namespace graphics::components
