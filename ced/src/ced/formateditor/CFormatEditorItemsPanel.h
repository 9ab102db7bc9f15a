#pragma once

#include <array>

#include "ced/format/ItemTypes.h"
#include "ced/formateditor/CFormatEditorPage.h"

class wxCheckBox;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticBitmap;
class wxStaticText;

namespace ced {

class CDocumentFormat;

// One page per sheet: which kinds of item lie on it, how many of each and,
// for the kinds that fold, whether they are folded.
class CFormatEditorItemsPanel : public CFormatEditorPage {
public:
  explicit CFormatEditorItemsPanel(int targetType);

  void createControls(CFormatEditorWizard* owner);
  void setSheetIndex(int index) { sheetIndex = index; }
  int getSheetIndex() const { return sheetIndex; }
  // The chosen items into the page's sheet of the format, keeping the
  // items already there (with their measures) as far as they still fit.
  void storeItems(CDocumentFormat* format);

  bool canLeave(CProject* project, int32_t from, int32_t to) override;
  void enterDialog(wxWindow* dialogWizard) override;
  void leaveDialog(wxWindow* dialogWizard) override;
  void update() override;
  wxString getName() override { return "ced_format_editor_items"; }

  wxCheckBox* getCheckBox(int kind) const { return row(kind).check; }
  wxSpinCtrl* getCountControl(int kind) const { return row(kind).count; }
  // Null for the kinds that cannot fold.
  wxCheckBox* getFoldedCheckBox(int kind) const { return row(kind).folded; }

private:
  struct SRow {
    wxCheckBox* check = nullptr;
    wxSpinCtrl* count = nullptr;
    wxStaticText* label = nullptr;
    wxStaticBitmap* picture = nullptr;
    wxCheckBox* folded = nullptr;
  };
  const SRow& row(int kind) const { return rows.at(static_cast<size_t>(kind)); }
  bool isOffered(int kind) const;
  void onCheck(wxCommandEvent& event);
  void onCount(wxSpinEvent& event);
  void onChanged();

  int targetType;
  int sheetIndex = 0;
  std::array<SRow, ItemTypeCount> rows{};

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
