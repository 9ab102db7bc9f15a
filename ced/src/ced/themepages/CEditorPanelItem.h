#pragma once

#include <wx/menu.h>

#include "ced/design/CEditorPanel.h"
#include "ced/document/CTemplate.h"
#include "ced/document/CTheme.h"

class wxListEvent;
class wxMouseEvent;

namespace ced {

class CTemplateFrame;
class CThemeFrame;
class CWizard;

// The design page of a project's item: the editor, the installed themes
// and the user's templates; a double click applies a theme or template
// as an undoable operation.
class CEditorPanelItem : public CEditorPanel {
public:
  static constexpr int ThemeListId = 10499;
  static constexpr int TemplateListId = 10500;
  static constexpr int CmdEditTemplate = 11800;
  static constexpr int CmdDeleteTemplate = 11801;
  static constexpr int CmdCreateTemplate = 11802;
  static constexpr int CmdChangeTemplate = 11803;
  static constexpr int CmdEditTheme = 11804;
  static constexpr int CmdChangeTheme = 11805;
  static constexpr int CmdDeleteTheme = 11806;
  static constexpr int CmdOpenThemeEditor = 11807;
  static constexpr int CmdToggleDisplayMode = 11808;
  static constexpr int CmdImportTemplates = 11809;
  // Templates are offered only with this wizard option.
  static constexpr uint32_t TemplatesOption = 0x8000;

  CEditorPanelItem(int32_t documentIndex, CWizard* wizard, wxWindow* parent);
  ~CEditorPanelItem() override;

  // Shows the item; its theme is selected in the theme list and the
  // template list offers what fits its format.
  void setItem(CItemBase* item);
  void changeTheme(CTheme* theme);
  void changeTemplate(CTemplate* templ);

  CThemeList* getThemeList() const { return themeList; }
  CTemplateList* getTemplateList() const { return templateList; }
  bool isChangingTheme() const { return changingTheme; }

  void createSideLists() override;
  void afterShow() override;
  void onElementInserted(graphics::components::CEditorNotifyEvent& event) override;

  // The menus of the lists, as they pop up; the caller owns them.
  wxMenu* makeThemeMenu(long row);
  wxMenu* makeTemplateMenu(bool rowHit);
  void importTemplates();
  void deleteSelectedTheme();
  void deleteSelectedTemplate();

protected:
  // Pops a list's menu up and waits for it; tests replace it.
  virtual void popupListMenu(wxWindow* list, wxMenu& menu, const wxPoint& position);
  // Runs an editor frame modally; tests replace it.
  virtual void runTemplateFrame(CTemplateFrame* frame);
  virtual void runThemeFrame(CThemeFrame* frame);
  void refillThemeList() override;

  void onThemeActivated(wxListEvent& event);
  void onThemeRightClick(wxListEvent& event);
  void onTemplateActivated(wxListEvent& event);
  void onTemplateRightDown(wxMouseEvent& event);
  void onChangeTheme(wxCommandEvent& event);
  void onDeleteTheme(wxCommandEvent& event);
  void onEditTheme(wxCommandEvent& event);
  void onToggleDisplayMode(wxCommandEvent& event);
  void onChangeTemplate(wxCommandEvent& event);
  void onCreateTemplate(wxCommandEvent& event);
  void onEditTemplate(wxCommandEvent& event);
  void onDeleteTemplate(wxCommandEvent& event);
  void onImportTemplates(wxCommandEvent& event);

private:
  veko::P<CTheme> selectedTheme() const;
  veko::P<CTemplate> selectedTemplate() const;
  void reloadTemplates();
  // Clears the selection and lists the objects again after a change.
  void afterDesignChange();

  bool changingTheme = false;
  wxDECLARE_EVENT_TABLE();
};

// True for a theme of the user's themes folder (downloaded ones).
bool isUserTheme(const CTheme* theme);

} // namespace ced
