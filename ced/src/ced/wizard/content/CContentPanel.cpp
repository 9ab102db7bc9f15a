/*
 * Loads the page from its XRC layout, puts a grid into it and keeps a working copy of the
 * project's content there while the user edits. enter passes the content to setContent, which
 * builds a fresh CContentGridTable and attaches it to the grid; leave writes title, kind and rows
 * back and has the project update itself. Changes of the rows come back through the table's
 * listener, which sets modified, while the loading flag mutes changes made by the page's own
 * filling. The page owns the table and the grid only borrows it, so the table is detached before
 * it is replaced or destroyed.
 */
#include "ced/wizard/content/CContentPanel.h"

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ced/app/CApp.h"
#include "ced/dialog/DialogSupport.h"
#include "ced/document/CProject.h"
#include "ced/skin/CSkinManager.h"
#include "ced/text/Texts.h"
#include "ced/wizard/content/CContentGridTable.h"
#include "ced/wizard/content/ContentCellRenderers.h"
#include "ced/wizard/content/ContentResources.h"
#include "ced/wizard/core/CWizard.h"
#include "ced/wizard/widgets/CContentPanelEditor.h"
#include "graphics/window/Menus.h"
#include "wxutil/Bitmaps.h"

namespace ced {

namespace {

wxBitmap menuIcon(const char* name) { return CSkinManager::getInstance()->getMenuIcon(name); }

// Every job greys the page out and back (the disabler), and the theme fades
// each control from one state to the other: each frame of those fades
// styled and drew the controls again, and the grid's scrollbars, laid over
// its rows, every row in sight. The page's controls change state at once.
void addStillTransitions(GtkWidget* widget, GtkStyleProvider* still) {
  // A provider added to a style context reaches that widget alone, not its children, so the whole
  // tree is walked. gtk_container_forall also visits internal children, such as scrollbars, which
  // gtk_container_foreach would leave out.
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), still, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  if (GTK_IS_CONTAINER(widget))
    gtk_container_forall(
        GTK_CONTAINER(widget), [](GtkWidget* child, gpointer provider) {
          addStillTransitions(child, static_cast<GtkStyleProvider*>(provider));
        },
        still);
}

// Covers only the widgets that exist at the time of the call, which is why the constructor calls
// it last. The one provider is made at the first call and shared from then on.
void stillTransitions(wxWindow& window) {
  static GtkCssProvider* const still = [] {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, "* { transition: none; }", -1, nullptr);
    return provider;
  }();
  if (GtkWidget* widget = window.GetHandle()) addStillTransitions(widget, GTK_STYLE_PROVIDER(still));
}

} // namespace

// The menu items made by addMenus carry the ids of the buttons, so EVT_MENU and EVT_BUTTON lead to
// the same handler.
wxBEGIN_EVENT_TABLE(CContentPanel, CWizardPage)
  EVT_RADIOBUTTON(XRCID("AudioRadioButton"), CContentPanel::onKind)
  EVT_RADIOBUTTON(XRCID("VideoRadioButton"), CContentPanel::onKind)
  EVT_RADIOBUTTON(XRCID("DataRadioButton"), CContentPanel::onKind)
  EVT_RADIOBUTTON(XRCID("BackupRadioButton"), CContentPanel::onKind)
  EVT_TEXT(XRCID("TitleTextCtrl"), CContentPanel::onText)
  EVT_TEXT(XRCID("SubtitleTextCtrl"), CContentPanel::onText)
  EVT_SIZE(CContentPanel::onSize)
  EVT_SET_FOCUS(CContentPanel::onFocus)
  EVT_MENU(XRCID("NewButton"), CContentPanel::onNew)
  EVT_BUTTON(XRCID("NewButton"), CContentPanel::onNew)
  EVT_BUTTON(XRCID("EditButton"), CContentPanel::onEdit)
  EVT_GRID_CELL_LEFT_DCLICK(CContentPanel::onCellDoubleClick)
  EVT_MENU(XRCID("RemoveButton"), CContentPanel::onRemove)
  EVT_BUTTON(XRCID("RemoveButton"), CContentPanel::onRemove)
  EVT_MENU(XRCID("MoveUpButton"), CContentPanel::onMoveUp)
  EVT_BUTTON(XRCID("MoveUpButton"), CContentPanel::onMoveUp)
  EVT_MENU(XRCID("MoveDownButton"), CContentPanel::onMoveDown)
  EVT_BUTTON(XRCID("MoveDownButton"), CContentPanel::onMoveDown)
  EVT_BUTTON(XRCID("SearchCoverButton"), CContentPanel::onSearchCover)
  EVT_BUTTON(XRCID("ImportButton"), CContentPanel::onImport)
  EVT_BUTTON(XRCID("ImportLastProjectButton"), CContentPanel::onImportLastProject)
  EVT_BUTTON(XRCID("ClearButton"), CContentPanel::onClear)
  EVT_MENU(CContentPanel::ImportDiscId, CContentPanel::onImportMenu)
  EVT_MENU(CContentPanel::ImportPlaylistId, CContentPanel::onImportMenu)
  EVT_MENU(CContentPanel::ImportFilesId, CContentPanel::onImportMenu)
  EVT_MENU(CContentPanel::ImportTextFileId, CContentPanel::onImportMenu)
  EVT_UPDATE_UI(XRCID("EditButton"), CContentPanel::onUpdateHasRows)
  EVT_UPDATE_UI(XRCID("RemoveButton"), CContentPanel::onUpdateHasRows)
  EVT_UPDATE_UI(XRCID("MoveUpButton"), CContentPanel::onUpdateMoveUp)
  EVT_UPDATE_UI(XRCID("MoveDownButton"), CContentPanel::onUpdateMoveDown)
  EVT_UPDATE_UI(XRCID("SearchCoverButton"), CContentPanel::onUpdateSearchCover)
wxEND_EVENT_TABLE()

CContentPanel::CContentPanel(wxWindow* parent) {
  // Held until the end of the constructor, so that events from controls being created do not mark
  // the page as modified or apply a kind before there is a table.
  loading = true;
  ensureContentResources();
  wxXmlResource::Get()->LoadPanel(this, parent, "ced.ContentPanel");
  titleText = child<wxTextCtrl>(this, "TitleTextCtrl");
  subtitleText = child<wxTextCtrl>(this, "SubtitleTextCtrl");
  audioButton = child<wxRadioButton>(this, "AudioRadioButton");
  dataButton = child<wxRadioButton>(this, "DataRadioButton");
  videoButton = child<wxRadioButton>(this, "VideoRadioButton");
  backupButton = child<wxRadioButton>(this, "BackupRadioButton");
  newButton = child<wxButton>(this, "NewButton");
  moveUpButton = child<wxButton>(this, "MoveUpButton");
  moveDownButton = child<wxButton>(this, "MoveDownButton");
  removeButton = child<wxButton>(this, "RemoveButton");
  importButton = child<wxButton>(this, "ImportButton");
  importLastProjectButton = child<wxButton>(this, "ImportLastProjectButton");
  // Stays hidden until enter finds a source for the last project.
  if (importLastProjectButton) importLastProjectButton->Hide();

  // The grid stands in the layout's place for it.
  grid = new wxGrid(this, XRCID("ItemsGrid"), wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "ItemsGrid");
  // Fails when the layout has no placeholder of that name; the grid then goes straight into the
  // page's sizer.
  if (!wxXmlResource::Get()->AttachUnknownControl("ItemsGrid", grid, this)) {
    if (wxSizer* sizer = GetSizer()) sizer->Add(grid, 1, wxEXPAND | wxALL, 8);
  }
  // However many rows it holds, the grid scrolls: its size never pushes the
  // page's buttons and the wizard's button row out of the frame.
  const wxSize smallest(wxutil::scaleByDpi(200), wxutil::scaleByDpi(100));
  grid->SetMinSize(smallest);
  // An attached grid sits in the placeholder's container, not directly in the page, so the
  // container needs the same minimum.
  if (grid->GetParent() != this) grid->GetParent()->SetMinSize(smallest);
  // Cells are not edited in place; changes go through the entry editor, opened by the Edit button
  // or a double click.
  grid->EnableEditing(false);
  defaultRowHeight = 20;
  grid->SetDefaultRowSize(defaultRowHeight);
  grid->SetRowLabelSize(20);
  grid->SetColLabelSize(20);
  grid->SetDefaultRenderer(new CGridCellStringRenderer);
  wxFont labels = grid->GetLabelFont();
  labels.SetWeight(wxFONTWEIGHT_NORMAL);
  grid->SetLabelFont(labels);
  // Files land on the cell area, which hands its drop event over.
  grid->GetGridWindow()->DragAcceptFiles(true);
  grid->GetGridWindow()->Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& event) { importDroppedFiles(event); });
  loading = false;
  modified = false;
  kindChanged = false;
  skinWindow(this);
  stillTransitions(*this);
}

// The table is a member and dies before the base class destroys the child windows. Without the
// detaching, the grid would still point to a deleted table while it is torn down.
CContentPanel::~CContentPanel() {
  if (grid) grid->SetTable(nullptr);
}

// Each wizard flag tested here hides one kind's button when it is set. Hiding does not uncheck:
// setContent still selects the button of the content's own kind, and currentContentKind still
// reads it.
void CContentPanel::enter(CProject* project) {
  loading = true;
  if (audioButton) audioButton->Show(!hasWizardFlag(0x200));
  if (dataButton) dataButton->Show(!hasWizardFlag(0x100));
  if (backupButton) backupButton->Show(!hasWizardFlag(0x400));
  if (videoButton) videoButton->Show(!hasWizardFlag(0x800));
  IContentSource* source = getWizard() ? getWizard()->getLastProjectSource() : nullptr;
  if (importLastProjectButton) {
    importLastProjectButton->Show(source != nullptr);
    if (source) {
      // The host's source carries no project name of its own.
      const wxString name = translateText("ced.CContentPanel.EmptyProjectName", "Project");
      importLastProjectButton->SetLabel(replaced(
          translateText("ced.CContentPanel.ImportFromLastBurned", "Import from last burned %LASTPROJECTNAME%"),
          "%LASTPROJECTNAME%", name));
    }
  }
  // setContent puts loading back to the value it found, here true, so the page stays muted until
  // the layout is done.
  if (project) setContent(project->getContent().get());
  Layout();
  loading = false;
}

// The content is written first, because the project's updates below are to work on the new values.
// A changed kind has the tables updated before applyContent runs. Each flag is cleared once its
// step is done, so leaving again without a change repeats neither; without a project or content
// both flags stay set.
void CContentPanel::leave(CProject* project) {
  if (!project) return;
  veko::P<CContent> content = project->getContent();
  if (!content) return;
  content->setTitle(titleText ? titleText->GetValue() : wxString());
  content->setSubtitle(subtitleText ? subtitleText->GetValue() : wxString());
  content->setType(currentContentKind());
  if (table) table->writeTo(*content);
  if (kindChanged) {
    project->updateContentTables();
    kindChanged = false;
  }
  if (modified) {
    project->applyContent();
    modified = false;
  }
}

void CContentPanel::beforeShow() {
  if (titleText) titleText->SetFocus();
  sizeColumns();
}

// The menu bar takes over both menus. The Import menu offers the disc import alone; the other
// sources are reached through the pop-up menu of onImport.
void CContentPanel::addMenus(wxMenuBar* menuBar) {
  if (!menuBar) return;
  auto* items = new wxMenu;
  graphics::appendMenuItem(items, XRCID("NewButton"), translateText("ced.CContentPanel.NewItem", "New Row"), "",
                           menuIcon("16x16_New.png"));
  graphics::appendMenuItem(items, XRCID("RemoveButton"), translateText("ced.CContentPanel.RemoveItem", "Remove"), "",
                           menuIcon("16x16_Remove (Delete).png"));
  items->AppendSeparator();
  graphics::appendMenuItem(items, XRCID("MoveUpButton"), translateText("ced.CContentPanel.MoveUp", "Move Up"),
                           "Ctrl+Up", menuIcon("16x16_up.png"));
  graphics::appendMenuItem(items, XRCID("MoveDownButton"), translateText("ced.CContentPanel.MoveDown", "Move Down"),
                           "Ctrl+Down", menuIcon("16x16_Down.png"));
  menuBar->Append(items, translateText("ced.CContentPanel.Items", "Items"));
  auto* import = new wxMenu;
  graphics::appendMenuItem(import, ImportDiscId, translateText("ced.CContentPanel.ImportContent", "Import Content"),
                           "", menuIcon("16x16_Import.png"));
  menuBar->Append(import, translateText("ced.CContentPanel.Import", "Import"));
}

// The page keeps its own flag beside the base class's, because leave decides by it whether the
// project has to apply the content.
void CContentPanel::setModified(bool on) {
  CWizardPage::setModified(on);
  modified = on;
}

wxWindow* CContentPanel::getHintLabel() { return FindWindow(XRCID("HintLabel")); }

void CContentPanel::setContent(CContent* content) {
  if (!content) return;
  // Saved and put back instead of simply cleared, so that a call from within enter does not end
  // the muting too early.
  const bool wasLoading = loading;
  loading = true;
  // ChangeValue sends no text event, unlike SetValue, so filling the fields does not run onText.
  if (titleText) titleText->ChangeValue(content->getTitle());
  if (subtitleText) subtitleText->ChangeValue(content->getSubtitle());
  const ContentType kind = content->getType();
  if (audioButton) audioButton->SetValue(kind == ContentAudio);
  if (dataButton) dataButton->SetValue(kind == ContentData);
  if (videoButton) videoButton->SetValue(kind == ContentVideo);
  if (backupButton) backupButton->SetValue(kind == ContentBackup);
  // The grid must let go of the old table before the assignment to table below deletes it.
  grid->SetTable(nullptr);
  auto fresh = std::make_unique<CContentGridTable>();
  fresh->fillFrom(*content);
  // Whatever changes the rows (a button, an import job, the cover search)
  // marks the project: the page never lists the ways.
  fresh->setChangeListener([this] {
    if (!loading) setModified(true);
  });
  table = std::move(fresh);
  // The false keeps ownership with the page; with true the grid would delete the table as well.
  grid->SetTable(table.get(), false, wxGrid::wxGridSelectCells);
  sizeColumns();
  applyContentKind(kind);
  loading = wasLoading;
}

// Switches renderer, row height and columns to the kind, while the rows stay as they are. It does
// not touch modified or kindChanged; onKind sets those, so setContent can call this for a freshly
// loaded content.
void CContentPanel::applyContentKind(ContentType kind) {
  if (!table) return;
  int height = defaultRowHeight;
  if (kind == ContentAudio) {
    // The grid takes over the renderer and releases the one it had, so a new one is made at each
    // switch.
    grid->SetDefaultRenderer(new CAudioItemCellRenderer);
    height = wxutil::scaleByDpi(60);
  } else {
    grid->SetDefaultRenderer(new CGridCellStringRenderer);
  }
  grid->SetDefaultRowSize(height, true);
  // The grid reads the number of columns when a table is attached. Detaching first and attaching
  // again after setColumns makes it pick up the new count, for example two columns for data after
  // one for audio.
  grid->SetTable(nullptr);
  table->setColumns(kind);
  grid->SetTable(table.get(), false, wxGrid::wxGridSelectCells);
  grid->SetDefaultRowSize(height, true);
  grid->Refresh(false);
  sizeColumns();
  // The alignment is tied to the column's index, not to its data type, so it has to be set anew
  // once the columns stand for other types.
  alignCells();
}

// Splits part of the page's width by the columns' weights. A data page 900 wide leaves int(751.5)
// - 30 = 721 pixels; the weights 8 and 3 add up to 11, the unit is 65, and the columns get 520 and
// 195.
void CContentPanel::sizeColumns() {
  if (!grid || !table) return;
  const std::vector<DataType>& columns = table->getColumns();
  int sum = 0;
  for (DataType type : columns) sum += CContentGridTable::columnWeight(type);
  // A kind without columns would otherwise divide by zero.
  if (sum == 0) return;
  const int unit = (int(GetSize().GetWidth() * 0.835) - 30) / sum;
  // A page too narrow for any width (not laid out yet) keeps the widths it has.
  if (unit <= 0) return;
  for (size_t i = 0; i < columns.size() && int(i) < grid->GetNumberCols(); ++i)
    grid->SetColSize(int(i), unit * CContentGridTable::columnWeight(columns[i]));
}

void CContentPanel::alignCells() {
  if (!grid || !table) return;
  const std::vector<DataType>& columns = table->getColumns();
  for (size_t col = 0; col < columns.size() && int(col) < grid->GetNumberCols(); ++col) {
    // SetColAttr takes over the attribute, so each column gets a new one and nothing is released
    // here.
    auto* attr = new wxGridCellAttr;
    attr->SetAlignment(CContentGridTable::alignsRight(columns[col]) ? wxALIGN_RIGHT : wxALIGN_LEFT,
                       wxALIGN_CENTRE_VERTICAL);
    grid->SetColAttr(int(col), attr);
  }
}

// Data is the answer when none of the other three is checked, so a page without any checked button
// counts as data.
ContentType CContentPanel::currentContentKind() const {
  if (audioButton && audioButton->GetValue()) return ContentAudio;
  if (videoButton && videoButton->GetValue()) return ContentVideo;
  if (backupButton && backupButton->GetValue()) return ContentBackup;
  return ContentData;
}

// With no rows there is nothing to lose, so the question is skipped and the answer is yes.
bool CContentPanel::confirmDiscard() {
  if (!table || table->GetNumberRows() == 0) return true;
  return askDiscard();
}

bool CContentPanel::askDiscard() {
  veko::P<CApp> app = CApp::getInstance();
  return app->showMessageBox(wxGetTopLevelParent(this),
                             translateText("ced.CContentPanel.ReallyImport",
                                           "If you continue your inputs will be discarded. Continue?"),
                             translateText("ced.CContentPanel.Warning", "Warning"),
                             wxYES_NO | wxICON_EXCLAMATION | wxNO_DEFAULT) == wxID_YES;
}

// Targets outside the rows are ignored, so moving row 0 up, which asks for row -1, does nothing.
// The cursor goes along with the entry, so repeated moves carry the same entry further.
void CContentPanel::moveEntry(int from, int to) {
  if (!table || to < 0 || to >= table->GetNumberRows() || from < 0 || from >= table->GetNumberRows()) return;
  // The grid reports -1 when no cell has the cursor; the first column stands in then.
  const int column = std::max(0, grid->GetGridCursorCol());
  table->swapRows(from, to);
  grid->SetGridCursor(to, column);
  grid->MakeCellVisible(to, column);
  grid->SetFocus();
  grid->Refresh();
}

void CContentPanel::newEntry() {
  if (!table) return;
  // The grid passes this on to the table's InsertRows, which tells the listener. The project is
  // therefore marked before the editor opens, and no call of entriesChanged is needed after it.
  grid->InsertRows(table->GetNumberRows(), 1);
  alignCells();
  const int row = table->GetNumberRows() - 1;
  if (CContentItem* entry = table->getEntry(row)) {
    // The number is the row count with the new row included: after three rows the new one is named
    // "Title 4", or its translation. It is not checked against titles already in use.
    entry->setTitle(replaced(translateText("ced.CContentPanel.TitleX", "Title %NUM%"), "%NUM%",
                             wxString::Format("%d", table->GetNumberRows())));
    entry->setDuration(0);
    entry->setSize(0);
  }
  grid->MakeCellVisible(row, 0);
  grid->SetFocus();
  grid->SetGridCursor(row, 0);
  runEntryEditor(row);
  grid->Refresh();
}

void CContentPanel::editEntry(int row) {
  if (!table || row < 0 || row >= table->GetNumberRows()) return;
  runEntryEditor(row);
  grid->Refresh();
  // The editor changed the entries in place, whatever button closed it.
  table->entriesChanged();
}

// The editor works on the rows' own entries, so its changes are in the table at once and there is
// nothing to copy back. The local pointer holds the shared content until the editor has returned.
void CContentPanel::runEntryEditor(int row) {
  CContentPanelEditor editor(getWizard(), this);
  veko::P<CContent> shared = table->shareEntries();
  editor.editEntries(currentContentKind(), shared.get(), row);
}

void CContentPanel::removeEntry() {
  if (!table || table->GetNumberRows() == 0) return;
  int row = std::max(0, grid->GetGridCursorRow());
  grid->DeleteRows(row, 1);
  // After the last row is removed the cursor moves to the new last one: deleting row 4 of five
  // leaves four rows, so row becomes 3. When the only row goes, row becomes -1 and no cursor is
  // set.
  if (row >= table->GetNumberRows()) row = table->GetNumberRows() - 1;
  const int column = std::max(0, grid->GetGridCursorCol());
  if (row >= 0) {
    grid->SetGridCursor(row, column);
    grid->MakeCellVisible(row, column);
  }
  grid->SetFocus();
}

// A page without a wizard gives the same empty list as a cancelled choice, so callers have one
// case to handle.
wxArrayString CContentPanel::chooseFiles(const wxString& caption, const wxString& wildcard, bool multiple) {
  CWizard* wizard = getWizard();
  return wizard ? wizard->selectFiles(this, caption, wildcard, wxString(), multiple) : wxArrayString();
}

// kindChanged is kept apart from modified, because only a new kind makes leave call
// updateContentTables.
void CContentPanel::onKind(wxCommandEvent&) {
  if (loading) return;
  setModified(true);
  kindChanged = true;
  applyContentKind(currentContentKind());
}

void CContentPanel::onText(wxCommandEvent&) {
  if (!loading) setModified(true);
}

// A size event can arrive before the constructor has made the grid. Skip passes the event on, so
// the default handling still lays out the page.
void CContentPanel::onSize(wxSizeEvent& event) {
  if (grid) sizeColumns();
  event.Skip();
}

void CContentPanel::onFocus(wxFocusEvent&) {
  // Swallowed: the panel does not hand the focus to a child.
}

void CContentPanel::onNew(wxCommandEvent&) { newEntry(); }

void CContentPanel::onEdit(wxCommandEvent&) {
  // Without a cursor the first row is edited, since -1 is raised to 0.
  if (table && table->GetNumberRows() > 0) editEntry(std::max(0, grid->GetGridCursorRow()));
}

void CContentPanel::onCellDoubleClick(wxGridEvent& event) { editEntry(event.GetRow()); }

void CContentPanel::onRemove(wxCommandEvent&) { removeEntry(); }

void CContentPanel::onMoveUp(wxCommandEvent&) {
  const int row = grid->GetGridCursorRow();
  moveEntry(row, row - 1);
}

void CContentPanel::onMoveDown(wxCommandEvent&) {
  const int row = grid->GetGridCursorRow();
  moveEntry(row, row + 1);
}

void CContentPanel::onSearchCover(wxCommandEvent&) { searchCovers(); }

// Without ImportMenuFlag the button starts the disc import at once. With it a menu offers four
// sources, and the chosen item arrives in onImportMenu through its id.
void CContentPanel::onImport(wxCommandEvent&) {
  if (!hasWizardFlag(ImportMenuFlag)) {
    importFromDisc();
    return;
  }
  wxMenu menu;
  graphics::appendMenuItem(&menu, ImportDiscId, translateText("ced.CContentPanel.ImportContentFromCD", "From CD"), "",
                           menuIcon("16x16_Disc.png"));
  graphics::appendMenuItem(&menu, ImportPlaylistId,
                           translateText("ced.CContentPanel.ImportContentPaylist", "From playlist file"), "",
                           menuIcon("16x16_Booklet.png"));
  graphics::appendMenuItem(&menu, ImportTextFileId,
                           translateText("ced.CContentPanel.ImportContentFromTextFile", "From text file"), "",
                           menuIcon("16x16_TextFileImport.png"));
  graphics::appendMenuItem(&menu, ImportFilesId, translateText("ced.CContentPanel.ImportContentFromFiles", "From files"),
                           "", menuIcon("16x16_Open.png"));
  // Returns once the menu is closed, so the menu can live on the stack.
  PopupMenu(&menu, importButton ? importButton->GetPosition() : wxDefaultPosition);
}

void CContentPanel::onImportLastProject(wxCommandEvent&) { importFromLastProject(); }

// Clear tells the change listener by itself when there were rows, so the project is marked without
// a call here.
void CContentPanel::onClear(wxCommandEvent&) {
  if (!table || !confirmDiscard()) return;
  table->Clear();
  grid->Refresh();
}

void CContentPanel::onImportMenu(wxCommandEvent& event) {
  switch (event.GetId()) {
  case ImportDiscId: importFromDisc(); break;
  case ImportPlaylistId: importFromPlaylist(); break;
  case ImportFilesId: importFromFiles(); break;
  case ImportTextFileId: importFromTextFile(); break;
  default: break;
  }
}

void CContentPanel::onUpdateHasRows(wxUpdateUIEvent& event) { event.Enable(table && table->GetNumberRows() > 0); }

// Follows the limits of moveEntry: the first row has nowhere to go, and neither has a grid without
// a cursor, whose row is -1.
void CContentPanel::onUpdateMoveUp(wxUpdateUIEvent& event) {
  event.Enable(table && table->GetNumberRows() >= 2 && grid->GetGridCursorRow() > 0);
}

void CContentPanel::onUpdateMoveDown(wxUpdateUIEvent& event) {
  event.Enable(table && table->GetNumberRows() > 1 && grid->GetGridCursorRow() >= 0 &&
               grid->GetGridCursorRow() < table->GetNumberRows() - 1);
}

// The cover search is offered for audio content alone, and only when there are rows to search for.
void CContentPanel::onUpdateSearchCover(wxUpdateUIEvent& event) {
  event.Enable(currentContentKind() == ContentAudio && table && table->GetNumberRows() > 0);
}

} // namespace ced
