#pragma once

#include <wx/clntdata.h>

#include "ced/formateditor/CFormatEditorPage.h"

class wxComboBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace ced {

// The first page of the format editor: paper, media type, orientation,
// one or two sheets and the name.
class CFormatEditorSheetPanel : public CFormatEditorPage {
public:
  // One entry of the paper list; paper id 0 is the custom entry.
  class CPaperClientData : public wxClientData {
  public:
    CPaperClientData(int paperId, const wxString& name, int width, int height)
        : paperId(paperId), name(name), width(width), height(height) {}
    int paperId;
    wxString name;
    // Whole millimetres, portrait; 0 for the custom entry.
    int width;
    int height;
  };

  explicit CFormatEditorSheetPanel(int targetType);

  void createControls(CFormatEditorWizard* owner);
  void setIsNew(bool flag) { isNew = flag; }
  bool getIsNew() const { return isNew; }

  bool canLeave(CProject* project, int32_t from, int32_t to) override;
  void enterDialog(wxWindow* dialogWizard) override;
  void leaveDialog(wxWindow* dialogWizard) override;
  void update() override;
  void afterShow() override;
  wxString getName() override { return "ced_format_editor_sheet"; }

  wxComboBox* getPaperList() const { return paperList; }
  wxComboBox* getMediaList() const { return mediaList; }
  wxTextCtrl* getWidthField() const { return widthField; }
  wxTextCtrl* getHeightField() const { return heightField; }
  wxTextCtrl* getNameField() const { return nameField; }
  wxRadioButton* getPortraitButton() const { return portraitButton; }
  wxRadioButton* getLandscapeButton() const { return landscapeButton; }
  wxRadioButton* getOnePageButton() const { return onePageButton; }
  wxRadioButton* getTwoPagesButton() const { return twoPagesButton; }

private:
  void fillPaperList();
  // The selected paper entry; the custom entry when none is selected.
  CPaperClientData* selectedPaper() const;
  void storeIntoPreview();

  void onPaperSelected(wxCommandEvent& event);
  void onMediaSelected(wxCommandEvent& event);
  void onSizeChanged(wxCommandEvent& event);

  int targetType;
  bool isNew = false;
  wxComboBox* paperList = nullptr;
  wxComboBox* mediaList = nullptr;
  wxTextCtrl* widthField = nullptr;
  wxTextCtrl* heightField = nullptr;
  wxStaticText* widthUnit = nullptr;
  wxStaticText* heightUnit = nullptr;
  wxRadioButton* portraitButton = nullptr;
  wxRadioButton* landscapeButton = nullptr;
  wxRadioButton* onePageButton = nullptr;
  wxRadioButton* twoPagesButton = nullptr;
  wxTextCtrl* nameField = nullptr;
  wxTextCtrl* idField = nullptr;
  wxStaticText* idLabel = nullptr;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
