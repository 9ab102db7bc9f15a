#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/arrstr.h>
#include <wx/image.h>

#include "ced/content/CContent.h"
#include "ced/disc/DiscInterfaces.h"
#include "ced/wizard/core/CWizardPage.h"
#include "veko/base/P.h"
#include "veko/sync/ISignal.h"

class wxButton;
class wxDropFilesEvent;
class wxGrid;
class wxGridEvent;
class wxRadioButton;
class wxTextCtrl;
class wxUpdateUIEvent;

namespace filetag {
class IFileTag;
}

namespace ced {

class CContentGridTable;
class CStatusFrame;

// The wizard page on which the user enters what is on the disc: title,
// subtitle, kind and the entries, shown in a grid over copies of the
// project's entries. Imports run on a worker per job while the GUI thread
// keeps dispatching; workers make no bitmap and touch no window.
class CContentPanel : public CWizardPage {
public:
  // Menu ids of the imports.
  static constexpr int ImportDiscId = 10099;
  static constexpr int ImportPlaylistId = 10100;
  static constexpr int ImportFilesId = 10101;
  static constexpr int ImportTextFileId = 10102;
  static constexpr uint32_t ImportMenuFlag = 0x400000;

  explicit CContentPanel(wxWindow* parent);
  ~CContentPanel() override;

  void enter(CProject* project) override;
  void leave(CProject* project) override;
  void beforeShow() override;
  void addMenus(wxMenuBar* menuBar) override;
  void setModified(bool modified) override;
  wxWindow* getHintLabel() override;
  wxString getName() override { return "ced_content"; }

  void setContent(CContent* content);
  void applyContentKind(ContentType kind);
  void sizeColumns();
  void alignCells();
  ContentType currentContentKind() const;
  bool confirmDiscard();
  void moveEntry(int from, int to);
  void newEntry();
  void removeEntry();
  void editEntry(int row);

  // The imports; each job's worker is joined before the call returns.
  void importFromDisc();
  void importFromLastProject();
  void importFromPlaylist();
  void importFromTextFile();
  void importFromFiles();
  void importDroppedFiles(wxDropFilesEvent& event);
  void importPaths(const wxArrayString& paths);
  void importPlaylistFile(const wxString& path);
  void importTextFile(const wxString& path);
  void searchCovers();
  void searchDiscCover(IDisc& disc);

  // On a worker: fills entry from the file; the picture for its thumbnail
  // comes back (not IsOk() for none).
  wxImage fillEntryFromFile(const wxString& path, CContentItem& entry);
  // The first embedded front cover that is JPEG or PNG and decodes, else
  // the first such picture typed "other"; not IsOk() for none.
  static wxImage thumbnailFromTag(filetag::IFileTag& tag);

  wxGrid* getGrid() const { return grid; }
  CContentGridTable* getTable() const { return table.get(); }
  bool isModified() const { return modified; }
  bool hasKindChanged() const { return kindChanged; }
  // The status window of the running job; null between jobs.
  CStatusFrame* getStatusFrame() const { return status; }

protected:
  // An online cover search; null for none. Runs on a worker (and, for the
  // disc, on the GUI thread); errors count as none, the last one is kept
  // for the cover search's message.
  virtual std::unique_ptr<wxImage> findCover(const wxString& query);
  // The entry editor on row; returns when it is closed.
  virtual void runEntryEditor(int row);
  // Yes or No of the discard question.
  virtual bool askDiscard();
  // The wizard's file choice; empty when cancelled.
  virtual wxArrayString chooseFiles(const wxString& caption, const wxString& wildcard, bool multiple);

private:
  using Work = std::function<void()>;
  // Shows the status window, runs work on a worker and dispatches the GUI
  // loop until it is done; the requests the worker posted and the entries
  // it filled are taken in before the window goes.
  void runJob(int range, bool abortable, const Work& work);
  // Runs started on the GUI thread once the worker runs, and tick between
  // loop steps and once after the worker ends.
  void runWorker(const Work& work, const Work& started = {}, const Work& tick = {});
  // On a worker: asks the GUI thread to run request.
  void post(std::function<void()> request);
  // On a worker; shown at the GUI thread's next tick. An empty text leaves
  // the status text as it is.
  void reportProgress(const wxString& text, int value);
  // On a worker: entry goes in row's place at the GUI thread's next tick.
  void swapIn(int row, veko::P<CContentItem> entry);
  // The GUI thread's tick: the latest progress, and the filled entries in
  // their rows with one refresh of those rows.
  void takeFilled();
  // Empty entries after the last row, filled by a worker; the first's row.
  int insertPlaceholders(int count);
  void fillRows(const std::vector<wxString>& paths, int first);
  // The web's picture for performer and title, else for the performer alone.
  wxImage coverFor(const wxString& performer, const wxString& title);
  wxString playlistWildcard() const;

  void onKind(wxCommandEvent& event);
  void onText(wxCommandEvent& event);
  void onSize(wxSizeEvent& event);
  void onFocus(wxFocusEvent& event);
  void onNew(wxCommandEvent& event);
  void onEdit(wxCommandEvent& event);
  void onCellDoubleClick(wxGridEvent& event);
  void onRemove(wxCommandEvent& event);
  void onMoveUp(wxCommandEvent& event);
  void onMoveDown(wxCommandEvent& event);
  void onSearchCover(wxCommandEvent& event);
  void onImport(wxCommandEvent& event);
  void onImportLastProject(wxCommandEvent& event);
  void onClear(wxCommandEvent& event);
  void onImportMenu(wxCommandEvent& event);
  void onUpdateHasRows(wxUpdateUIEvent& event);
  void onUpdateMoveUp(wxUpdateUIEvent& event);
  void onUpdateMoveDown(wxUpdateUIEvent& event);
  void onUpdateSearchCover(wxUpdateUIEvent& event);

  wxTextCtrl* titleText = nullptr;
  wxTextCtrl* subtitleText = nullptr;
  wxRadioButton* audioButton = nullptr;
  wxRadioButton* dataButton = nullptr;
  wxRadioButton* videoButton = nullptr;
  wxRadioButton* backupButton = nullptr;
  wxButton* newButton = nullptr;
  wxButton* moveUpButton = nullptr;
  wxButton* moveDownButton = nullptr;
  wxButton* removeButton = nullptr;
  wxButton* importButton = nullptr;
  wxButton* importLastProjectButton = nullptr;
  bool modified = false;
  bool kindChanged = false;
  wxGrid* grid = nullptr;
  std::unique_ptr<CContentGridTable> table;
  bool loading = true;
  int defaultRowHeight = 20;
  CStatusFrame* status = nullptr;
  // The jobs' status window between jobs, hidden; a child of the page.
  CStatusFrame* keptStatus = nullptr;
  // The running job's abort signal; set before its worker starts.
  veko::P<veko::ISignal> jobAbort;
  // What the worker made that the GUI thread has not taken in yet.
  struct SFilledEntry {
    int row;
    veko::P<CContentItem> entry;
  };
  struct SProgress {
    wxString text;
    int value = 0;
    bool fresh = false;
  };
  std::mutex filledLock;
  std::vector<SFilledEntry> filled;
  SProgress progress;
  std::chrono::steady_clock::time_point progressShown;
  wxString addingText;
  // The last failed cover search's error, under filledLock.
  wxString searchError;

  wxDECLARE_EVENT_TABLE();
};

} // namespace ced
