#pragma once

#include <vector>

#include <wx/string.h>

class wxCloseEvent;
class wxFrame;
class wxMenu;
class wxMenuItem;
class wxNotebook;
class wxToolBar;
class wxWindow;

namespace ced {

class CDesignSet;
class IThemeEditorHost;

// What the theme editor and the template editor share: their layout with
// its New, Open and Save tools, and, about the one design set each edits,
// whether it has a file yet, saving it there or through the save dialog,
// and the question before a modified set is given up for a new one or with
// the frame. The frame gives the set, its two ways of saving and how it
// shows a set that took the place of another.
class CDesignSetEditor {
public:
  // The entries of "Open from database", one per installed set, stay
  // inside these ids, clear of the help command.
  static constexpr int FirstDatabaseId = 10800;
  static constexpr int LastDatabaseId = 10900;

  // May the edited set be given up? Cancel keeps it, No drops the changes,
  // Yes saves them and gives the set up only once it is saved.
  bool askSaveChanges();

protected:
  // The texts are keyed "<textsOwner>.ChangesNotSaved", "<textsOwner>.New"...
  // The host outlives the frame.
  CDesignSetEditor(wxFrame* frame, const char* textsOwner, IThemeEditorHost& host);
  virtual ~CDesignSetEditor();

  // "Open from database" as the first entry of the file menu, listing the
  // installed sets by name, or nothing while none is installed; a later
  // call lists them anew (after a save put one more in the folder).
  void fillDatabaseMenu(wxMenu* fileMenu, const std::vector<wxString>& names);

  // Loads the editors' shared layout into the frame, its empty tool bar
  // given New, Open and Save with these ids; the tool bar and the notebook
  // of the set's items are null where the layout lacks them.
  void loadLayout(wxWindow* parent, int newId, int openId, int saveId, wxToolBar*& toolBar, wxNotebook*& notebook);

  IThemeEditorHost& getHost() const { return host; }
  bool hasFileName() const;
  // To the set's own file, or through the save dialog when it has none.
  bool saveChanges();
  // A new set in place of the edited one, once that may be given up.
  bool startNewSet();
  // Destroys the frame unless the user keeps the set; a close that cannot
  // be vetoed does not ask.
  void closeUnlessKept(wxCloseEvent& event);

  // Null until the frame has a set.
  virtual CDesignSet* getEditedSet() const = 0;
  virtual bool saveToOwnFile() = 0;
  // False when the dialog is cancelled or nothing was written.
  virtual bool saveWithDialog() = 0;
  virtual void replaceWithNewSet() = 0;
  // The title, the pages and the controls of a set just put in place.
  virtual void showSet() = 0;

private:
  wxFrame* frame;
  const char* textsOwner;
  IThemeEditorHost& host;
  wxMenuItem* databaseItem = nullptr;
};

} // namespace ced
