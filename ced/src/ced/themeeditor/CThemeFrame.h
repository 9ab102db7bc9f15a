#pragma once

#include <functional>
#include <vector>

#include <wx/filename.h>
#include <wx/frame.h>

#include "ced/document/CTheme.h"
#include "ced/themeeditor/CDesignSetEditor.h"
#include "ced/themeeditor/IThemeDesignPage.h"
#include "graphics/components/modal/CEventRedirector.h"
#include "veko/base/P.h"

class wxMenuBar;
class wxMenuItem;
class wxNotebook;
class wxPanel;
class wxToolBar;

namespace graphics::components {
class CView;
}

namespace ced {

class IWizard;

// The theme editor: a general tab with the theme's thumbnail and one
// design tab per item of the theme; opens themes from files or the
// installed ones, saves them as *.cedtheme and keeps the title in step with
// the file and the modified mark.
class CThemeFrame : public wxFrame, public CDesignSetEditor {
public:
  // Requests the frame posts to itself, handled outside the raising handler.
  enum Request : int { RequestOpenDialog = 10099, RequestOpenFile = 10100, RequestNewTheme = 10101 };
  static constexpr int ShowContentIdsId = 10799;
  static constexpr int ThumbnailWidth = 128;
  static constexpr int ThumbnailHeight = 96;

  class CEvent : public wxCommandEvent {
  public:
    CEvent(int id, const wxFileName& file = wxFileName());
    wxEvent* Clone() const override { return new CEvent(*this); }
    const wxFileName& getFile() const { return file; }

  private:
    wxFileName file;
  };

  // Makes the design page of one theme item under the notebook.
  using DesignPageMaker = std::function<IThemeDesignPage*(IWizard* owner, wxWindow* notebook)>;

  // The host outlives the frame.
  CThemeFrame(IThemeEditorHost& host, IWizard* owner, wxWindow* parent, DesignPageMaker maker);
  ~CThemeFrame() override;

  bool ProcessEvent(wxEvent& event) override;

  bool newTheme();
  void openFromDatabase(wxCommandEvent& event);
  void onThemeModified();
  bool openThemeDialog();
  bool openThemeFile(const wxFileName& file);
  bool saveTheme();
  bool saveThemeAs();
  // False when it failed; the user was told why.
  bool saveThemeToFile(const wxFileName& file);
  void updateTitle();
  void updateControls();
  void rebuildTabs();
  void showThumbnail();
  IThemeDesignPage* getCurrentDesignPanel() const;

  // Loads a thumbnail picture; one not 128 x 96 pixels is refused.
  void loadThumbnailFile(const wxString& path);
  void clearThumbnail();

  veko::P<CTheme> getTheme() const { return theme; }
  wxNotebook* getNotebook() const { return notebook; }
  wxToolBar* getToolBar() const { return toolBar; }
  graphics::components::CView* getThumbnailView() const { return thumbnailView; }
  const std::vector<IThemeDesignPage*>& getDesignPanels() const { return designPanels; }
  wxMenuItem* getSaveAsItem() const { return saveAsItem; }

protected:
  // The file dialog's choice; empty when cancelled.
  virtual wxString chooseFile(const wxString& caption, const wxString& wildcard, const wxFileName& folder, long style);

  CDesignSet* getEditedSet() const override { return theme.get(); }
  bool saveToOwnFile() override { return saveTheme(); }
  bool saveWithDialog() override { return saveThemeAs(); }
  void replaceWithNewSet() override;
  void showSet() override;

private:
  void makeMenuBar();
  // The commands of the design pages' menus and tools: the editor's and its view's.
  static bool isDesignCommand(int id);
  // "Open from database" lists the installed themes as the manager holds them.
  void fillDatabaseMenu();
  // The installed themes are read again: the saved one may be among them.
  void themeSaved();
  void postRequest(int id, const wxFileName& file = wxFileName());
  static wxString themeWildcard();
  void onNew(wxCommandEvent& event);
  void onOpen(wxCommandEvent& event);
  void onSave(wxCommandEvent& event);
  void onSaveAs(wxCommandEvent& event);
  void onExit(wxCommandEvent& event);
  void onShowContentIds(wxCommandEvent& event);
  void onLoadThumbnail(wxCommandEvent& event);
  void onClearThumbnail(wxCommandEvent& event);
  void onClose(wxCloseEvent& event);

  wxToolBar* toolBar = nullptr;
  wxNotebook* notebook = nullptr;
  wxMenuBar* menuBar = nullptr;
  wxMenu* fileMenu = nullptr;
  wxMenuItem* saveAsItem = nullptr;
  wxPanel* generalPanel = nullptr;
  graphics::components::CView* thumbnailView = nullptr;
  veko::P<CTheme> theme;
  std::vector<IThemeDesignPage*> designPanels;
  bool firstTabs = true;
  bool loading = false;
  graphics::components::CEventRedirector redirector;
  IWizard* owner;
  DesignPageMaker makeDesignPage;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
