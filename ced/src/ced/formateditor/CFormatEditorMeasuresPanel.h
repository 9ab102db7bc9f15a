#pragma once

#include <array>

#include "ced/formateditor/CFormatEditorPage.h"
#include "veko/base/P.h"

class wxChildFocusEvent;
class wxStaticText;
class wxTextCtrl;

namespace graphics {
class CGraphicContainer;
class CGraphicDocument;
namespace components {
class CView;
}
} // namespace graphics

namespace ced {

class CDocumentFormat;
class CSheetFormat;
class CSheetItemFormat;

// One page per item: where it lies on its sheet and how large it is, with
// a hint for the focused field and a detail view of its dimension line.
// Moving on checks the values and asks before an item overlaps an earlier
// one of its sheet.
class CFormatEditorMeasuresPanel : public CFormatEditorPage {
public:
  CFormatEditorMeasuresPanel();
  ~CFormatEditorMeasuresPanel() override;

  void createControls(CFormatEditorWizard* owner);
  void configure(int sheetIndex, int itemIndex, int kindOrdinal, int itemKind, CSheetItemFormat* item);
  // The fields into the item, in millimetres.
  void storeMeasures(CSheetItemFormat* item);
  void storeTo(CDocumentFormat* format);
  // The dimension number of the focused field, 0 for none.
  int getFocusedField() const;
  void updateHint();
  void updateDetail(int field);
  static void addDimensionMarks(int field, const CSheetFormat& sheet, const CSheetItemFormat& item,
                                graphics::CGraphicContainer* document);

  bool canLeave(CProject* project, int32_t from, int32_t to) override;
  void enterDialog(wxWindow* dialogWizard) override;
  void leaveDialog(wxWindow* dialogWizard) override;
  void afterShow() override;
  void beforeHide() override;
  wxString getName() override { return "ced_format_editor_measures"; }

  int getSheetIndex() const { return sheetIndex; }
  int getItemIndex() const { return itemIndex; }
  // By dimension number 1 to 8.
  wxTextCtrl* getField(int field) const { return fields.at(static_cast<size_t>(field)); }
  wxStaticText* getHeader() const { return header; }
  wxStaticText* getHint() const { return hint; }
  graphics::components::CView* getDetailView() const { return detailView; }

private:
  bool isShown(int field) const;
  double read(int field) const;
  void onText(wxCommandEvent& event);
  void onChildFocus(wxChildFocusEvent& event);

  // Index 0 stands for no field.
  std::array<wxTextCtrl*, 9> fields{};
  std::array<wxStaticText*, 9> nameLabels{};
  std::array<wxStaticText*, 9> unitLabels{};
  wxStaticText* header = nullptr;
  wxStaticText* hint = nullptr;
  graphics::components::CView* detailView = nullptr;
  veko::P<graphics::CGraphicDocument> collisionMarks;
  int sheetIndex = 0;
  int itemIndex = 0;
  int kindOrdinal = 0;
  int itemKind = 5;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
