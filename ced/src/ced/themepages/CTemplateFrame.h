#pragma once

#include <vector>

#include <wx/filename.h>

#include "ced/document/CTemplate.h"
#include "ced/themeeditor/CDesignSetEditor.h"
#include "graphics/components/modal/CEventRedirector.h"
#include "graphics/components/modal/CModalFrame.h"
#include "veko/base/P.h"

class wxMenuBar;
class wxMenuItem;
class wxNotebook;
class wxToolBar;

namespace ced {

class CEditorPanelTemplateItem;
class CSheetItemFormat;
class IWizard;

// The template editor: one design page per item of the edited template,
// opening, creating and saving "*.cedtpl" files; it runs modally.
class CTemplateFrame : public graphics::components::CModalFrame, public CDesignSetEditor {
public:
  // Requests the frame posts to itself, handled after the raising command.
  enum Request : int { RequestOpenDialog = 10099, RequestOpenFile = 10100, RequestNewTemplate = 10101 };
  static constexpr int ShowContentIdsId = 10799;
  static constexpr int HelpId = 10901;
  static constexpr int OpenCommand = 11500;
  static constexpr int NewCommand = 11501;
  static constexpr int SaveCommand = 11502;
  static constexpr int SaveAsCommand = 11503;
  static constexpr int DocumentIndex = 5;

  class CEvent : public wxCommandEvent {
  public:
    explicit CEvent(int id, const wxFileName& file = wxFileName());
    wxEvent* Clone() const override { return new CEvent(*this); }
    const wxFileName& getFile() const { return file; }

  private:
    wxFileName file;
  };

  CTemplateFrame(IWizard* wizard, wxWindow* parent);
  ~CTemplateFrame() override;

  bool ProcessEvent(wxEvent& event) override;

  bool openTemplateFile(const wxFileName& file);
  void selectPageForItemFormat(const CSheetItemFormat* format);
  bool newTemplate();
  bool openTemplateWithDialog();
  bool saveTemplate();
  bool saveTemplateAs();
  // False (reported, still modified) when the file cannot be written.
  bool saveTemplateTo(const wxFileName& file);
  void rebuildPages();
  void updateTitle();
  void updateMenuState();
  void onTemplateModified();

  veko::P<CTemplate> getTemplate() const { return templ; }
  const std::vector<CEditorPanelTemplateItem*>& getPages() const { return pages; }
  wxNotebook* getNotebook() const { return notebook; }
  wxToolBar* getToolBar() const { return toolBar; }
  wxMenuItem* getSaveAsItem() const { return saveAsItem; }
  CEditorPanelTemplateItem* getSelectedPage() const;

protected:
  // The file dialog's choice; empty when cancelled. Tests replace it.
  virtual wxString chooseFile(const wxString& caption, const wxFileName& folder, long style);
  CDesignSet* getEditedSet() const override { return templ.get(); }
  bool saveToOwnFile() override { return saveTemplate(); }
  bool saveWithDialog() override { return saveTemplateAs(); }
  void replaceWithNewSet() override;
  void showSet() override;

private:
  void createMenus();
  // "Open from database" lists the installed templates as the manager holds them.
  void fillDatabaseMenu();
  // A saved template may be one more of the installed ones: listed anew.
  void templateSaved();
  void postRequest(int id, const wxFileName& file = wxFileName());
  void onOpen(wxCommandEvent& event);
  void onNew(wxCommandEvent& event);
  void onSave(wxCommandEvent& event);
  void onSaveAs(wxCommandEvent& event);
  void onOpenFromDatabase(wxCommandEvent& event);
  void onShowContentIds(wxCommandEvent& event);
  void onHelp(wxCommandEvent& event);
  void onExit(wxCommandEvent& event);
  void onClose(wxCloseEvent& event);

  wxMenu* fileMenu = nullptr;
  wxMenuItem* saveAsItem = nullptr;
  wxToolBar* toolBar = nullptr;
  wxNotebook* notebook = nullptr;
  wxMenuBar* menuBar = nullptr;
  IWizard* wizard;
  veko::P<CTemplate> templ;
  std::vector<CEditorPanelTemplateItem*> pages;
  bool menusPending = true;
  bool rebuilding = false;
  graphics::components::CEventRedirector redirector;

  wxDECLARE_EVENT_TABLE();
};

// "Template file (*.cedtpl)|*.cedtpl", localized.
wxString templateFileWildcard();

} // namespace ced
