/*
 * Runs a modal editor for a graphic table. The run method builds the window, hands the table to
 * tableCtrl, and on OK assigns the control's table back to the caller's. Menu entries, tools and
 * side buttons share ids, so one handler serves them; handlers read the selection, change the
 * table through tableCtrl, then refresh the column list or the focus where needed. Update-UI
 * handlers read the same selection to set checks and enabled states. The updating flag lets the
 * colour and column handlers ignore changes made by the code itself. Handlers need tableCtrl,
 * which buildWindowTree creates.
 */
#include "graphics/components/table/CEditTableDialog.h"

#include <algorithm>
#include <climits>

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/richtext/richtextformatdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>

#include "graphics/components/ComponentText.h"
#include "graphics/components/app/CApp.h"
#include "graphics/components/colour/CColorClientData.h"
#include "graphics/components/colour/CColorComboBox.h"
#include "graphics/components/operations/COperationAssignElement.h"
#include "graphics/components/operations/COperationSetModified.h"
#include "graphics/components/richtext/FontDialogFit.h"
#include "graphics/components/seams/ScreenDpi.h"
#include "graphics/components/table/COperationGraphicTableCell.h"
#include "graphics/components/table/CTableCtrl.h"
#include "graphics/skin/CSkinManager.h"
#include "wxutil/Bitmaps.h"
#include "wxutil/WxText.h"

namespace graphics::components {

namespace {


// Converts a length given for 96 dpi to the current screen: 600 stays 600 at 96 dpi and becomes
// 900 at 144 dpi.
int scaledPixels(int pixels) { return pixels * seams::getScreenDpi() / 96; }

// Falls back to a blank bitmap of the same size when the skin has no such image, so callers always
// get a bitmap with the expected dimensions.
wxBitmap icon(const char* name) {
  const int size = wxutil::scaleByDpi(16);
  wxBitmap* bitmap = CSkinManager::getInstance()->getBitmap(name, size, size, true);
  return bitmap ? *bitmap : wxBitmap(size, size);
}

// Appends one translated entry to the menu, which then owns it. The accelerator and the image are
// optional, and null leaves them out.
wxMenuItem* entry(wxMenu* menu, int id, const char* key, const char* english, const char* accelerator,
                  wxItemKind kind, const char* image) {
  wxString label = text(key, english);
  // wxWidgets reads the part of a label after the tab as the shortcut, so the key is bound here
  // and not merely displayed.
  if (accelerator) label << "\t" << accelerator;
  auto* item = new wxMenuItem(menu, id, label, wxEmptyString, kind);
  if (image) item->SetBitmap(icon(image));
  menu->Append(item);
  return item;
}

} // namespace

// Tool clicks arrive as menu events, so EVT_MENU covers both menu and toolbar, while the side
// buttons need EVT_BUTTON entries of their own for the same handlers. The update ranges depend on
// the numeric order of the ids: a new id placed between IdDeleteCol and IdClearCells, for example,
// would also be routed to onUpdateNeedsRow.
wxBEGIN_EVENT_TABLE(CEditTableDialog, CModalFrame)
  EVT_MENU(IdUndo, CEditTableDialog::onUndo)
  EVT_MENU(IdRedo, CEditTableDialog::onRedo)
  EVT_MENU(IdSelectAll, CEditTableDialog::onSelectAll)
  EVT_MENU(IdBold, CEditTableDialog::onBold)
  EVT_MENU(IdItalic, CEditTableDialog::onItalic)
  EVT_MENU(IdUnderline, CEditTableDialog::onUnderline)
  EVT_MENU(IdLeftAlign, CEditTableDialog::onAlign)
  EVT_MENU(IdCenterAlign, CEditTableDialog::onAlign)
  EVT_MENU(IdRightAlign, CEditTableDialog::onAlign)
  EVT_MENU(IdFont, CEditTableDialog::onFont)
  EVT_COMBOBOX(IdColour, CEditTableDialog::onColour)
  EVT_MENU(IdInsertCol, CEditTableDialog::onInsertColumn)
  EVT_MENU(IdInsertRow, CEditTableDialog::onInsertRow)
  EVT_MENU(IdAddRow, CEditTableDialog::onAddRow)
  EVT_BUTTON(IdAddRow, CEditTableDialog::onAddRow)
  EVT_MENU(IdDeleteCol, CEditTableDialog::onDeleteColumns)
  EVT_MENU(IdDeleteRow, CEditTableDialog::onDeleteRows)
  EVT_BUTTON(IdDeleteRow, CEditTableDialog::onDeleteRows)
  EVT_MENU(IdClearCells, CEditTableDialog::onClearCells)
  EVT_MENU(IdMoveUp, CEditTableDialog::onMoveRow)
  EVT_BUTTON(IdMoveUp, CEditTableDialog::onMoveRow)
  EVT_MENU(IdMoveDown, CEditTableDialog::onMoveRow)
  EVT_BUTTON(IdMoveDown, CEditTableDialog::onMoveRow)
  EVT_MENU(IdMoveLeft, CEditTableDialog::onMoveColumn)
  EVT_BUTTON(IdMoveLeft, CEditTableDialog::onMoveColumn)
  EVT_MENU(IdMoveRight, CEditTableDialog::onMoveColumn)
  EVT_BUTTON(IdMoveRight, CEditTableDialog::onMoveColumn)
  EVT_MENU(IdRowContentId, CEditTableDialog::onContentIds)
  EVT_MENU(IdColContentId, CEditTableDialog::onContentIds)
  EVT_MENU(IdCellContentId, CEditTableDialog::onContentIds)
  EVT_CHECKLISTBOX(IdColumnList, CEditTableDialog::onColumnToggled)
  EVT_BUTTON(IdOk, CEditTableDialog::onOk)
  EVT_BUTTON(IdHelp, CEditTableDialog::onHelp)
  EVT_BUTTON(IdCancel, CEditTableDialog::onCancel)
  EVT_UPDATE_UI(IdUndo, CEditTableDialog::onUpdateUndo)
  EVT_UPDATE_UI(IdRedo, CEditTableDialog::onUpdateRedo)
  EVT_UPDATE_UI_RANGE(IdBold, IdUnderline, CEditTableDialog::onUpdateStyle)
  EVT_UPDATE_UI_RANGE(IdLeftAlign, IdRightAlign, CEditTableDialog::onUpdateStyle)
  EVT_UPDATE_UI(IdColour, CEditTableDialog::onUpdateColour)
  EVT_UPDATE_UI_RANGE(IdDeleteCol, IdClearCells, CEditTableDialog::onUpdateNeedsRow)
  EVT_UPDATE_UI_RANGE(IdMoveUp, IdMoveDown, CEditTableDialog::onUpdateMoveRow)
  EVT_UPDATE_UI_RANGE(IdMoveLeft, IdMoveRight, CEditTableDialog::onUpdateMoveColumn)
wxEND_EVENT_TABLE()

CEditTableDialog::CEditTableDialog(int32_t pixelUnits, wxWindow* parent)
    : CModalFrame(parent, wxID_ANY, text("graphics.CEditTableDialog.Title", "Table Editor"), wxDefaultPosition,
                  wxSize(scaledPixels(600), scaledPixels(520)), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  // Its OK and Cancel buttons carry ids of their own: Escape presses Cancel.
  affirmativeId = IdOk;
  escapeId = IdCancel;
  // With pixel units the scale members keep their initial values. Otherwise a unit is a
  // millimetre, and the factor is dots per inch divided by 25.4: at 96 dpi that gives about 3.78
  // pixels per unit.
  if (pixelUnits) return;
  wxClientDC dc(this);
  const wxSize ppi = dc.GetPPI();
  pixelsPerUnitX = ppi.x / 25.4;
  pixelsPerUnitY = ppi.y / 25.4;
}

// The references are dropped in the body, which runs before the member and base class destructors.
CEditTableDialog::~CEditTableDialog() {
  backgroundDocument = nullptr;
  backgroundElement = nullptr;
  backgroundMask = nullptr;
}

// Goes straight to wxEvtHandler, so event processing that a frame class in between might add is
// bypassed for this window.
bool CEditTableDialog::ProcessEvent(wxEvent& event) { return wxEvtHandler::ProcessEvent(event); }

// Only stores the pair. The run method passes it on to the table control, so call this before run;
// the same holds for the mask below.
void CEditTableDialog::setBackground(CGraphicContainer* document, CGraphicElement* element) {
  backgroundDocument = document;
  backgroundElement = element;
}

void CEditTableDialog::setBackgroundMask(CGraphicContainer* mask) { backgroundMask = mask; }

// May be called at any time: before the control exists the flag is kept for run to apply, and
// afterwards it also takes effect directly.
void CEditTableDialog::setShowContentIds(bool on) {
  showContentIds = on;
  if (tableCtrl) tableCtrl->setShowContentIds(on);
}

// Groups two operations under one named stack, so the caller handles the table change as a single
// "Change Table" step: first the edited content is assigned to the element, then the modified mark
// is set. The inner operations have empty descriptions because the stack carries the name.
veko::P<COperationStackElement> CEditTableDialog::makeChangeTableOperation(CGraphicContainer* document,
                                                                           CGraphicElement* element,
                                                                           CGraphicTable* edited) {
  auto stack = COperationStackElement::create(document, text("graphics.CGraphicTable.ChangeTable", "Change Table"));
  auto assign = COperationAssignElement::create(document, wxEmptyString, edited);
  assign->addElement(element);
  auto modified = COperationSetModified::create(document, wxEmptyString, true);
  modified->addElement(element);
  stack->addOperation(assign.get(), false);
  stack->addOperation(modified.get(), false);
  return stack;
}

// Shows the editor and returns true when the user confirmed. The order matters: the mode must be
// stored before the window is built, since menus and labels depend on it, and the table must be
// set before its width is measured and the column list filled.
bool CEditTableDialog::run(int32_t mode, CGraphicTable* table) {
  // These ids belong to buttons and have no EVT_MENU entries here; the shortcuts rely on wxWidgets
  // turning an accelerator into a click on the button with that id.
  wxAcceleratorEntry keys[4];
  keys[0].Set(wxACCEL_NORMAL, WXK_ESCAPE, IdCancel);
  keys[1].Set(wxACCEL_CTRL, WXK_RETURN, IdOk);
  keys[2].Set(wxACCEL_ALT, 'S', IdOk);
  keys[3].Set(wxACCEL_NORMAL, WXK_F1, IdHelp);
  SetAcceleratorTable(wxAcceleratorTable(4, keys));

  themeMode = mode;
  buildWindowTree();
  tableCtrl->setShowContentIds(showContentIds);
  tableCtrl->setBackground(backgroundDocument.get(), backgroundElement.get());
  tableCtrl->setBackgroundMask(backgroundMask.get());
  tableCtrl->setTable(table);
  tableCtrl->setThemeMode(themeMode);

  // Widens or narrows the frame by the difference between the space the table wants and the space
  // the control has now, with 80 pixels to spare. With a 700 pixel frame, a 500 pixel control and
  // a table 600 pixels wide, the result is 700 + (600 + 80 - 500) = 880. A table of 1000 pixels
  // would ask for 1280 and is held at 1024. The height is left alone.
  const double wanted = GetSize().x + (table->getSize().x * pixelsPerUnitX + 80 - tableCtrl->GetSize().x);
  const double clamped = std::clamp(wanted, 600.0, 1024.0);
  SetSize(static_cast<int>(clamped), GetSize().y);

  // Needs the table in place, because the names and check marks are read from the control's
  // columns.
  fillColumnList();
  CentreOnParent(wxBOTH);
  tableCtrl->updateLayout();
  UpdateWindowUI();
  // The frame's own update does not descend into ordinary child windows, so these two are
  // refreshed by hand to have the right state before the first paint.
  moveUpButton->UpdateWindowUI();
  colourBox->UpdateWindowUI();

  // The table holds the keyboard from the start: without a focused control
  // the frame hears no key, Escape included.
  tableCtrl->SetFocus();
  // The caller's table receives the edited content only after OK. On Cancel the assignment is
  // skipped and false is returned.
  const bool confirmed = ShowModal() == wxID_OK;
  if (confirmed) table->assign(tableCtrl->getTable().get());
  SetAcceleratorTable(wxNullAcceleratorTable);
  return confirmed;
}

// Creates the menus, the toolbar, the controls and the sizers, then applies the skin. It reads
// themeMode, which adds the content id entries and changes the meaning of the column list.
void CEditTableDialog::buildWindowTree() {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

  auto* edit = new wxMenu;
  entry(edit, IdUndo, "graphics.CEditTableDialog.Undo", "Undo", "Ctrl+Z", wxITEM_NORMAL, "16x16_Undo.png");
  entry(edit, IdRedo, "graphics.CEditTableDialog.Redo", "Redo", "Ctrl+Y", wxITEM_NORMAL, "16x16_Redo.png");
  edit->AppendSeparator();
  entry(edit, IdSelectAll, "graphics.CEditTableDialog.SelectAll", "Select A&ll", "Ctrl+A", wxITEM_NORMAL, nullptr);

  // The style entries are check items whose marks are set by onUpdateStyle, not by the click
  // itself. The three alignments are separate check items too, and appear exclusive because the
  // handler compares each with one alignment value.
  auto* format = new wxMenu;
  entry(format, IdBold, "graphics.CEditTableDialog.Bold", "&Bold", "Ctrl+B", wxITEM_CHECK, nullptr);
  entry(format, IdItalic, "graphics.CEditTableDialog.Italic", "&Italic", "Ctrl+I", wxITEM_CHECK, nullptr);
  entry(format, IdUnderline, "graphics.CEditTableDialog.Underline", "&Underline", "Ctrl+U", wxITEM_CHECK, nullptr);
  format->AppendSeparator();
  entry(format, IdLeftAlign, "graphics.CEditTableDialog.LeftAlign", "L&eft Align", nullptr, wxITEM_CHECK, nullptr);
  entry(format, IdRightAlign, "graphics.CEditTableDialog.RightAlign", "&Right Align", nullptr, wxITEM_CHECK, nullptr);
  entry(format, IdCenterAlign, "graphics.CEditTableDialog.CenterAlign", "&Center", nullptr, wxITEM_CHECK, nullptr);
  format->AppendSeparator();
  entry(format, IdFont, "graphics.CEditTableDialog.Font", "&Font...", nullptr, wxITEM_NORMAL, "16x16_font.png");

  auto* tableMenu = new wxMenu;
  entry(tableMenu, IdInsertCol, "graphics.CEditTableDialog.InsertCol", "&Insert Columns", nullptr, wxITEM_NORMAL,
        "16x16_insert_col.png");
  entry(tableMenu, IdInsertRow, "graphics.CEditTableDialog.InsertRow", "&Insert Row", nullptr, wxITEM_NORMAL,
        "16x16_insert_row.png");
  entry(tableMenu, IdAddRow, "graphics.CEditTableDialog.AddRow", "&Add Row", "Insert", wxITEM_NORMAL,
        "16x16_add_row.png");
  tableMenu->AppendSeparator();
  // No Ctrl+C: users press it to copy, and deleting columns then surprises them.
  entry(tableMenu, IdDeleteCol, "graphics.CEditTableDialog.DeleteCol", "&Delete Column(s)", nullptr,
        wxITEM_NORMAL, "16x16_delete_col.png");
  entry(tableMenu, IdDeleteRow, "graphics.CEditTableDialog.DeleteRow", "&Delete Row(s)", "Delete", wxITEM_NORMAL,
        "16x16_delete_row.png");
  entry(tableMenu, IdClearCells, "graphics.CEditTableDialog.DeleteCells", "&Clear Cell(s)", nullptr, wxITEM_NORMAL,
        "16x16_clear_content.png");
  tableMenu->AppendSeparator();
  entry(tableMenu, IdMoveUp, "graphics.CEditTableDialog.MoveRowUp", "Move Row up", nullptr, wxITEM_NORMAL,
        "16x16_up.png");
  entry(tableMenu, IdMoveDown, "graphics.CEditTableDialog.MoveRowDown", "Move Row down", nullptr, wxITEM_NORMAL,
        "16x16_Down.png");
  // Content ids can be edited in theme mode only. These entries have no image, so they get a blank
  // bitmap of icon size.
  if (themeMode) {
    tableMenu->AppendSeparator();
    const int size = wxutil::scaleByDpi(16);
    const struct { int id; const char* key; const char* english; } ids[] = {
        {IdCellContentId, "graphics.CEditTableDialog.EditCellContentId", "Edit Cell(s) content Id(s)"},
        {IdColContentId, "graphics.CEditTableDialog.EditColContentId", "Edit Columns(s) content Id(s)"},
        {IdRowContentId, "graphics.CEditTableDialog.EditRowContentId", "Edit Row(s) content Id(s)"}};
    for (const auto& id : ids) {
      auto* item = new wxMenuItem(tableMenu, id.id, text(id.key, id.english));
      item->SetBitmap(wxBitmap(size, size));
      tableMenu->Append(item);
    }
  }

  auto* bar = new wxMenuBar;
  bar->Append(edit, text("graphics.CEditTableDialog.Edit", "&Edit"));
  bar->Append(format, text("graphics.CEditTableDialog.Format", "F&ormat"));
  bar->Append(tableMenu, text("graphics.CEditTableDialog.Table", "&Table"));
  SetMenuBar(bar);

  wxToolBar* tools = CreateToolBar();
  // The label stays empty and the translated text is passed as the short help, so the tools show
  // an icon with a tooltip.
  auto tool = [&](int id, const char* key, const char* english, const char* image, bool toggle) {
    tools->AddTool(id, wxEmptyString, icon(image), text(key, english), toggle ? wxITEM_CHECK : wxITEM_NORMAL);
  };
  tool(IdUndo, "graphics.CEditTableDialog.ToolUndo", "Undo", "16x16_Undo.png", false);
  tool(IdRedo, "graphics.CEditTableDialog.ToolRedo", "Redo", "16x16_Redo.png", false);
  tools->AddSeparator();
  tool(IdBold, "graphics.CEditTableDialog.ToolBold", "Bold", "16x16_bold.png", true);
  tool(IdItalic, "graphics.CEditTableDialog.ToolItalic", "Italic", "16x16_italic.png", true);
  tool(IdUnderline, "graphics.CEditTableDialog.ToolUnderline", "Underline", "16x16_underline.png", true);
  tools->AddSeparator();
  tool(IdLeftAlign, "graphics.CEditTableDialog.ToolAlignLeft", "Align Left", "16x16_align_left.png", true);
  tool(IdCenterAlign, "graphics.CEditTableDialog.ToolAlignCenter", "Center", "16x16_align_center.png", true);
  tool(IdRightAlign, "graphics.CEditTableDialog.ToolAlignRight", "Align Right", "16x16_align_right.png", true);
  tools->AddSeparator();
  tool(IdFont, "graphics.CEditTableDialog.ToolFont", "Font", "16x16_font.png", false);
  // A control placed in a toolbar must have that toolbar as its parent. It starts disabled, and
  // onUpdateColour enables it once a cell with text is found.
  colourBox = new CColorComboBox(tools, IdColour, wxDefaultPosition, wxSize(wxutil::scaleByDpi(50), -1));
  colourBox->Disable();
  tools->AddControl(colourBox);
  tools->AddSeparator();
  tool(IdInsertCol, "graphics.CEditTableDialog.ToolInsertCol", "Insert columns", "16x16_insert_col.png", false);
  tool(IdInsertRow, "graphics.CEditTableDialog.ToolInsertRow", "Insert rows", "16x16_insert_row.png", false);
  tool(IdAddRow, "graphics.CEditTableDialog.ToolAddRow", "Add rows", "16x16_add_row.png", false);
  tools->AddSeparator();
  tool(IdDeleteCol, "graphics.CEditTableDialog.ToolDeleteCol", "Delete columns", "16x16_delete_col.png", false);
  tool(IdDeleteRow, "graphics.CEditTableDialog.ToolDeleteRow", "Delete rows", "16x16_delete_row.png", false);
  tool(IdClearCells, "graphics.CEditTableDialog.ToolClearCells", "Clear cells", "16x16_clear_content.png", false);
  // Has to follow the last tool or control added, since the toolbar lays out its content at this
  // point.
  tools->Realize();

  // A start size that holds the scroll bars; the sizer sets the real one.
  tableCtrl = new CTableCtrl(this, IdTable, wxDefaultPosition, wxSize(100, 100));

  auto button = [&](int id, const char* key, const char* english) {
    return new wxButton(this, id, text(key, english));
  };
  // The side buttons reuse the ids of the menu commands, which gives them the same update-UI
  // handlers and so the same enabled state.
  newRowButton = button(IdAddRow, "graphics.CEditTableDialog.NewRow", "New Row");
  removeButton = button(IdDeleteRow, "graphics.CEditTableDialog.Remove", "Remove");
  moveUpButton = button(IdMoveUp, "graphics.CEditTableDialog.MoveUp", "Move Up");
  moveDownButton = button(IdMoveDown, "graphics.CEditTableDialog.MoveDown", "Move Down");
  // A check mark means hidden in theme mode and visible otherwise. The label states which, and
  // columnMarked and onColumnToggled follow the same rule.
  auto* listLabel = new wxStaticText(this, wxID_ANY,
                                     themeMode ? text("graphics.CEditTableDialog.HiddenColumns", "Hidden Columns:")
                                               : text("graphics.CEditTableDialog.VisibleColumns", "Visible Columns:"));
  columnList = new wxCheckListBox(this, IdColumnList);
  moveLeftButton = button(IdMoveLeft, "graphics.CEditTableDialog.MoveLeft", "Move Left");
  moveRightButton = button(IdMoveRight, "graphics.CEditTableDialog.MoveRight", "Move Right");

  auto* side = new wxBoxSizer(wxVERTICAL);
  side->Add(newRowButton, 0, wxEXPAND | wxALL, 5);
  side->Add(removeButton, 0, wxEXPAND | wxALL, 5);
  side->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
            wxEXPAND | wxALL, 5);
  side->Add(moveUpButton, 0, wxEXPAND | wxALL, 5);
  side->Add(moveDownButton, 0, wxEXPAND | wxALL, 5);
  // A spacer at least 10 pixels high with proportion 1: it takes the spare height and pushes the
  // column list and its buttons to the bottom.
  side->Add(0, 10, 1, wxEXPAND);
  side->Add(listLabel, 0, wxALL, 5);
  // The list keeps a height of its own: it scrolls, so the buttons below it
  // always fit.
  columnList->SetMinSize(wxSize(-1, wxutil::scaleByDpi(60)));
  side->Add(columnList, 0, wxTOP | wxRIGHT | wxBOTTOM, 5);
  side->Add(moveLeftButton, 0, wxEXPAND | wxALL, 5);
  side->Add(moveRightButton, 0, wxEXPAND | wxALL, 5);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The table is the only item here with a proportion, so extra width goes to it and the side
  // column keeps its natural width.
  row->Add(tableCtrl, 1, wxEXPAND | wxALL, 5);
  row->Add(side, 0, 0);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  if (CApp::getInstance()->hasHelpProvider())
    bottom->Add(button(IdHelp, "graphics.CEditTableDialog.Help", "&Help"), 0, wxALL, 5);
  bottom->AddStretchSpacer();
  bottom->Add(button(IdOk, "graphics.CEditTableDialog.Ok", "&Ok"), 0, wxALL, 5);
  bottom->Add(button(IdCancel, "graphics.CEditTableDialog.Cancel", "&Cancel"), 0, wxALL, 5);

  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(row, 1, wxEXPAND | wxALL, 5);
  main->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0, wxEXPAND);
  main->Add(bottom, 0, wxEXPAND | wxALL, 5);
  SetSizer(main);
  // Gives the controls their real sizes now, because run measures the table control right after
  // this method returns.
  Layout();
  CSkinManager::getInstance()->applySkin(this);
  // Set after the skin, which could otherwise replace these colours: the table is always drawn on
  // white with black as its foreground.
  tableCtrl->SetForegroundColour(*wxBLACK);
  tableCtrl->SetBackgroundColour(*wxWHITE);
}

// Collects the selected cells row by row, from left to right, so the first entry is the topmost
// and leftmost one in reading order. With nothing selected the current cell stands in, which lets
// commands work without an explicit selection. A table without rows gives an empty list.
std::vector<veko::P<CGraphicTable::CCell>> CEditTableDialog::getSelectedCells() const {
  std::vector<veko::P<CGraphicTable::CCell>> cells;
  for (int r = 0; r < tableCtrl->getRowCount(); ++r)
    for (int c = 0; c < tableCtrl->getColumnCount(); ++c)
      if (tableCtrl->isCellSelected(c, r)) cells.push_back(tableCtrl->getCell(c, r));
  if (cells.empty() && tableCtrl->getRowCount() > 0)
    if (auto current = tableCtrl->getCurrentCell()) cells.push_back(current);
  return cells;
}

// Returns the box around the selected cells in column and row indexes, with width and height as
// counts. Cells (1,2) and (3,4) give x 1, y 2, width 3 and height 3, so the box also covers cells
// between them that are not selected.
wxRect CEditTableDialog::getSelectionRect() const {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (int r = 0; r < tableCtrl->getRowCount(); ++r)
    for (int c = 0; c < tableCtrl->getColumnCount(); ++c)
      if (tableCtrl->isCellSelected(c, r)) {
        left = std::min(left, c);
        top = std::min(top, r);
        right = std::max(right, c);
        bottom = std::max(bottom, r);
      }
  // An untouched INT_MAX means no cell was selected. The current cell then counts as a selection
  // of one by one; its position can be negative if there is no current cell.
  if (left == INT_MAX) return {tableCtrl->getCurrentColumn(), tableCtrl->getCurrentRow(), 1, 1};
  return {left, top, right - left + 1, bottom - top + 1};
}

// Lets one cell speak for the whole selection: the style at position 0 of the first cell that has
// text and yields one. Cells without text are skipped. False means no cell qualified, and the
// caller should not rely on the style.
bool CEditTableDialog::getSelectionStyle(wxRichTextAttr& style) const {
  for (const auto& cell : getSelectedCells()) {
    if (!cell || cell->hasNoText()) continue;
    if (cell->getRichTextBuffer()->GetStyle(0, style)) return true;
  }
  return false;
}

void CEditTableDialog::focusTable() { tableCtrl->SetFocus(); }

void CEditTableDialog::info(const wxString& message) {
  CSkinManager::getInstance()->showMessageBox(this, message,
                                              text("graphics.CStandAloneWizard.Information", "Information"), wxOK);
}

// The single rule for a column's check mark, used both when filling the list and when undoing a
// refused toggle.
bool CEditTableDialog::columnMarked(int column) const {
  auto col = tableCtrl->getColumn(column);
  return themeMode ? col->isHiddenByTheme() : col->isVisible();
}

// Rebuilds the list from the table, one item per column in column order, so a list index is also a
// column index. Call it after a change to the number or order of columns. Clearing the list drops
// its selection, which onMoveColumn therefore sets again.
void CEditTableDialog::fillColumnList() {
  columnList->Clear();
  for (int c = 0; c < tableCtrl->getColumnCount(); ++c) {
    columnList->Append(tableCtrl->getColumn(c)->getDisplayName());
    columnList->Check(static_cast<unsigned>(c), columnMarked(c));
  }
  // Runs after the items are added, so that the skin sees the new content.
  CSkinManager::getInstance()->skinListBox(columnList);
}

// Applies the attributes to the selected cells as one operation, so a single undo step covers them
// together. The layout is marked dirty only if the control accepted the operation; otherwise false
// is returned.
bool CEditTableDialog::applyStyle(const wxRichTextAttr& attributes, int32_t flags) {
  auto operation = veko::makeP<COperationGraphicTableCellSetStyle>(
      text("graphics.CEditTableDialog.ChangeStyle", "Change style"), attributes, flags);
  for (const auto& cell : getSelectedCells()) operation->addObject(cell.get());
  if (!tableCtrl->executeOperation(operation.get())) return false;
  tableCtrl->setLayoutDirty(true);
  return true;
}

void CEditTableDialog::onUndo(wxCommandEvent&) {
  tableCtrl->undo();
  // The step taken back may have inserted, moved or hidden a column, so the list is read again
  // from the table. The redo handler does the same.
  fillColumnList();
}

void CEditTableDialog::onRedo(wxCommandEvent&) {
  tableCtrl->redo();
  fillColumnList();
}

void CEditTableDialog::onSelectAll(wxCommandEvent&) {
  tableCtrl->selectAll(true);
  focusTable();
}

// Toggles by the first cell with text: if it is bold, the whole selection becomes normal,
// otherwise the whole selection becomes bold. A mixed selection thus ends up uniform. Without any
// text the default style counts as not bold.
void CEditTableDialog::onBold(wxCommandEvent&) {
  wxRichTextAttr style;
  getSelectionStyle(style);
  // Holds just the attribute being changed, so that colour, size and other settings of the cells
  // are not overwritten. Italic and underline work the same way.
  wxRichTextAttr change;
  change.SetFontWeight(style.GetFontWeight() == wxFONTWEIGHT_BOLD ? wxFONTWEIGHT_NORMAL : wxFONTWEIGHT_BOLD);
  // Character styles without the buffer's own undo: the operation keeps it.
  applyStyle(change, wxRICHTEXT_SETSTYLE_OPTIMIZE | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
}

void CEditTableDialog::onItalic(wxCommandEvent&) {
  wxRichTextAttr style;
  getSelectionStyle(style);
  wxRichTextAttr change;
  change.SetFontStyle(style.GetFontStyle() == wxFONTSTYLE_ITALIC ? wxFONTSTYLE_NORMAL : wxFONTSTYLE_ITALIC);
  applyStyle(change, wxRICHTEXT_SETSTYLE_OPTIMIZE | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
}

void CEditTableDialog::onUnderline(wxCommandEvent&) {
  wxRichTextAttr style;
  getSelectionStyle(style);
  wxRichTextAttr change;
  // The test is again made on the first cell with text, and its opposite goes to the whole
  // selection.
  change.SetFontUnderlined(!style.GetFontUnderlined());
  applyStyle(change, wxRICHTEXT_SETSTYLE_OPTIMIZE | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
}

// Serves the three alignment commands and tells them apart by id; an id that is neither left nor
// centre means right.
void CEditTableDialog::onAlign(wxCommandEvent& event) {
  wxRichTextAttr change;
  const int id = event.GetId();
  change.SetAlignment(id == IdLeftAlign ? wxTEXT_ALIGNMENT_LEFT
                      : id == IdCenterAlign ? wxTEXT_ALIGNMENT_CENTRE
                                            : wxTEXT_ALIGNMENT_RIGHT);
  // No characters-only flag here, because alignment is a paragraph attribute and would not be
  // applied with it.
  applyStyle(change, wxRICHTEXT_SETSTYLE_WITH_UNDO);
  if (id == IdRightAlign) focusTable();
}

// Opens the font dialog with the style of the first cell that has text. On OK the attributes held
// by the dialog go to the whole selection, so settings shown from that first cell can spread to
// the others. Cancel changes nothing.
void CEditTableDialog::onFont(wxCommandEvent&) {
  wxRichTextAttr style;
  getSelectionStyle(style);
  wxRichTextFormattingDialog dialog(wxRICHTEXT_FORMAT_FONT, this, wxGetTranslation("Formatting"), wxID_ANY,
                                    wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
  settleTextEffects(style, {style});
  dialog.SetAttributes(style);
  fitFontDialogLists(dialog);
  if (dialog.ShowModal() == wxID_OK)
    applyStyle(dialog.GetAttributes(),
               wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_OPTIMIZE | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
  focusTable();
}

void CEditTableDialog::onColour(wxCommandEvent&) {
  // While onUpdateColour sets the box to match the selection, a resulting event must not be taken
  // for a choice by the user, or merely moving through cells could recolour them and add undo
  // steps.
  if (updating) return;
  const int selection = colourBox->GetSelection();
  // No selection, or an entry without colour data, ends the command without a change.
  CColorClientData* data = selection >= 0 ? colourBox->getEntryData(selection) : nullptr;
  if (!data) return;
  wxRichTextAttr change;
  change.SetTextColour(data->getColour());
  applyStyle(change, wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
}

void CEditTableDialog::onInsertColumn(wxCommandEvent&) {
  const wxRect rect = getSelectionRect();
  if (rect.width <= 0) return;
  // Inserts one column at the left edge of the selection, however wide it is: with columns 2 to 4
  // selected, the index passed is 2 and the count 1.
  tableCtrl->insertColumns(rect.x, 1);
  fillColumnList();
  focusTable();
}

void CEditTableDialog::onInsertRow(wxCommandEvent&) {
  const wxRect rect = getSelectionRect();
  if (rect.height <= 0) return;
  // As with columns, a single row goes in at the top edge of the selection.
  tableCtrl->insertRows(rect.y, 1);
  focusTable();
}

void CEditTableDialog::onAddRow(wxCommandEvent&) {
  if (getSelectionRect().height <= 0) return;
  // The row count is one past the last index, so this appends. With 5 rows the new row gets index
  // 5; the count is then read again as 6, and the current cell moves to column 0 of row 5.
  tableCtrl->insertRows(tableCtrl->getRowCount(), 1);
  tableCtrl->setCurrentCell(0, tableCtrl->getRowCount() - 1);
  focusTable();
}

// Deletes the columns spanned by the selection box, including unselected ones lying between
// selected ones, and refreshes the column list.
void CEditTableDialog::onDeleteColumns(wxCommandEvent&) {
  const wxRect rect = getSelectionRect();
  if (rect.width <= 0) return;
  // At least one column must remain. With 3 columns a width of 2 leaves 1 and is allowed, while a
  // width of 3 leaves 0 and is refused with a message.
  if (tableCtrl->getColumnCount() - rect.width <= 0) {
    info(text("graphics.CEditTableDialog.OnDeleteCols", "You need to have minimum 1 column."));
    return;
  }
  tableCtrl->deleteColumns(rect.x, rect.width);
  fillColumnList();
  focusTable();
}

// The row counterpart of onDeleteColumns, with the same limit of one remaining row. The column
// list does not depend on rows, so it is not rebuilt.
void CEditTableDialog::onDeleteRows(wxCommandEvent&) {
  const wxRect rect = getSelectionRect();
  if (rect.height <= 0) return;
  if (tableCtrl->getRowCount() - rect.height <= 0) {
    info(text("graphics.CEditTableDialog::OnDeleteRows", "You need to have at least one row."));
    return;
  }
  tableCtrl->deleteRows(rect.y, rect.height);
  focusTable();
}

// Clears the selected cells in one operation, so one undo brings them back together. If the
// control does not carry it out, layout and focus stay as they are.
void CEditTableDialog::onClearCells(wxCommandEvent&) {
  auto operation = veko::makeP<COperationGraphicTableCellClear>(text("graphics.CEditTableDialog.Clear", "Clear cells"));
  for (const auto& cell : getSelectedCells()) operation->addObject(cell.get());
  if (!tableCtrl->executeOperation(operation.get())) return;
  tableCtrl->setLayoutDirty(true);
  focusTable();
}

// Moves the current row by swapping it with its neighbour; a wider selection is not considered.
// Moving row 2 up gives target 1.
void CEditTableDialog::onMoveRow(wxCommandEvent& event) {
  const int r = tableCtrl->getCurrentRow();
  const int target = event.GetId() == IdMoveUp ? r - 1 : r + 1;
  // The command may come from a menu that update-UI has not refreshed yet.
  if (r < 0 || target < 0 || target >= tableCtrl->getRowCount()) return;
  tableCtrl->exchangeRows(r, target);
  // The current cell follows the moved row, so pressing the button again carries the same row
  // further.
  tableCtrl->setCurrentCell(tableCtrl->getCurrentColumn(), target);
  focusTable();
}

// Moves the column chosen in the column list, not the one holding the current cell. The list index
// can be used as the column index because fillColumnList keeps the two in step.
void CEditTableDialog::onMoveColumn(wxCommandEvent& event) {
  const int s = columnList->GetSelection();
  const int target = event.GetId() == IdMoveLeft ? s - 1 : s + 1;
  if (s == wxNOT_FOUND || target < 0 || target >= static_cast<int>(columnList->GetCount())) return;
  // Remembered before the swap and restored at the end, so the current cell keeps its position in
  // the grid.
  const CPointD current = tableCtrl->getCurrentPosition();
  tableCtrl->exchangeColumns(s, target);
  fillColumnList();
  // Rebuilding the list lost the selection. Selecting the target again lets repeated presses move
  // the same column on.
  columnList->SetSelection(target);
  tableCtrl->setCurrentCell(current);
  focusTable();
}

// Asks for one content id and gives it to each cell, column or row in the selection box. The kind
// is the id of the menu command that was chosen. Values are set directly on the table's objects,
// without executeOperation.
void CEditTableDialog::editContentIds(int kind) {
  const wxRect rect = getSelectionRect();
  if (rect.width <= 0 && rect.height <= 0) return;
  const wxString message = text("graphics.CEditTableDialog.ContentId", "Content Id:");
  const wxString caption = text("graphics.CEditTableDialog.InsertContentId", "Insert Content Id");
  // An optional keeps a cancelled prompt apart from an empty answer, which a plain string could
  // not do.
  std::optional<wxString> answer;
  {
    wxTextEntryDialog dialog(this, message, caption, wxEmptyString, wxTextEntryDialogStyle);
    dialog.Centre();
    if (dialog.ShowModal() == wxID_OK) answer = dialog.GetValue();
  }
  // A cancelled prompt keeps the ids; an empty answer clears them.
  if (!answer) return;
  const wxString& id = *answer;
  // Walks the box column by column, but sets something only for the cell command and only where a
  // cell exists.
  for (int c = rect.x; c < rect.x + rect.width; ++c)
    for (int r = rect.y; r < rect.y + rect.height; ++r) {
      if (kind == IdCellContentId) {
        if (auto cell = tableCtrl->getCell(c, r)) cell->setContentId(id);
      }
    }
  // Columns and rows are handled outside the cell loop, so each is set once and not once per
  // crossing cell. The upper bound is checked against the table as well as the box.
  if (kind == IdColContentId)
    for (int c = rect.x; c < rect.x + rect.width && c < tableCtrl->getColumnCount(); ++c)
      tableCtrl->getColumn(c)->setContentId(id);
  if (kind == IdRowContentId)
    for (int r = rect.y; r < rect.y + rect.height && r < tableCtrl->getRowCount(); ++r)
      tableCtrl->getRow(r)->setContentId(id);
  tableCtrl->setLayoutDirty(true);
}

void CEditTableDialog::onContentIds(wxCommandEvent& event) {
  editContentIds(event.GetId());
  focusTable();
}

// The list has already changed its check mark when this runs. The new state is therefore checked
// first, and then either copied to the table or taken back.
void CEditTableDialog::onColumnToggled(wxCommandEvent& event) {
  if (updating) return;
  const int column = event.GetInt();
  bool anyVisible = false;
  // Counts a column as visible if it is checked in normal mode or unchecked in theme mode. With
  // all items checked in theme mode, each comparison is true against true, no column is visible,
  // and the toggle is refused.
  for (unsigned i = 0; i < columnList->GetCount(); ++i)
    if (columnList->IsChecked(i) != bool(themeMode)) anyVisible = true;
  if (!anyVisible) {
    info(text("graphics.CEditTableDialog.OnCheckboxToggle", "You need to have minimum 1 column visible."));
    // The table was not touched, so its columns still hold the state to restore. The flag makes
    // this handler ignore events that might come from setting the marks.
    updating = true;
    for (int c = 0; c < tableCtrl->getColumnCount(); ++c) columnList->Check(static_cast<unsigned>(c), columnMarked(c));
    updating = false;
  } else if (column >= 0 && column < tableCtrl->getColumnCount()) {
    const bool checked = columnList->IsChecked(static_cast<unsigned>(column));
    // Theme mode keeps two properties in step: the hidden-by-theme flag takes the check mark, and
    // the visibility takes its opposite.
    if (themeMode) {
      tableCtrl->setColumnHiddenByTheme(column, checked);
      tableCtrl->setColumnVisible(column, !checked);
    } else {
      tableCtrl->setColumnVisible(column, checked);
    }
    // The current cell must not stay in a column that has just been hidden. It moves to the first
    // visible column from the left, in the same row.
    const int current = tableCtrl->getCurrentColumn();
    if (current >= 0 && current < tableCtrl->getColumnCount() && !tableCtrl->getColumn(current)->isVisible())
      for (int c = 0; c < tableCtrl->getColumnCount(); ++c)
        if (tableCtrl->getColumn(c)->isVisible()) {
          tableCtrl->setCurrentCell(c, tableCtrl->getCurrentRow());
          break;
        }
  }
  tableCtrl->setLayoutDirty(true);
}

// Closing only passes the result to ShowModal; copying the edited table back is done in run after
// that call returns.
void CEditTableDialog::onOk(wxCommandEvent&) { closeModal(wxID_OK); }
void CEditTableDialog::onCancel(wxCommandEvent&) { closeModal(wxID_CANCEL); }
void CEditTableDialog::onHelp(wxCommandEvent&) { CApp::getInstance()->showHelp("graphics_edit_table"); }

// Enables the command when there is something to undo and puts the description of that step in the
// label, for example "Undo: Clear cells".
void CEditTableDialog::onUpdateUndo(wxUpdateUIEvent& event) {
  auto operation = tableCtrl->peekUndo();
  event.Enable(bool(operation));
  wxString label = operation ? text("graphics.CEditTableDialog.UndoName", "Undo: %UNDONAME%")
                             : text("graphics.CEditTableDialog.UndoMenu", "Undo");
  if (operation) label.Replace("%UNDONAME%", operation->getDescription());
  // The text set here replaces the entire label, so the shortcut has to be appended again or the
  // entry would lose it.
  event.SetText(label + "\tCtrl+Z");
}

// Mirrors onUpdateUndo for the next step that can be redone.
void CEditTableDialog::onUpdateRedo(wxUpdateUIEvent& event) {
  auto operation = tableCtrl->peekRedo();
  event.Enable(bool(operation));
  wxString label = operation ? text("graphics.CEditTableDialog.RedoName", "Redo: %REDONAME%")
                             : text("graphics.CEditTableDialog.RedoMenu", "Redo");
  if (operation) label.Replace("%REDONAME%", operation->getDescription());
  event.SetText(label + "\tCtrl+Y");
}

// Sets the check marks of the style and alignment commands from the first selected cell with text,
// the same cell the toggles use, so a mark shows what the next click will reverse. Without such a
// cell they are all unchecked.
void CEditTableDialog::onUpdateStyle(wxUpdateUIEvent& event) {
  wxRichTextAttr style;
  const bool found = getSelectionStyle(style);
  bool on = false;
  if (found) switch (event.GetId()) {
    case IdBold: on = style.GetFontWeight() == wxFONTWEIGHT_BOLD; break;
    case IdItalic: on = style.GetFontStyle() == wxFONTSTYLE_ITALIC; break;
    case IdUnderline: on = style.GetFontUnderlined(); break;
    case IdLeftAlign: on = style.GetAlignment() == wxTEXT_ALIGNMENT_LEFT; break;
    case IdCenterAlign: on = style.GetAlignment() == wxTEXT_ALIGNMENT_CENTRE; break;
    case IdRightAlign: on = style.GetAlignment() == wxTEXT_ALIGNMENT_RIGHT; break;
    default: break;
  }
  event.Check(on);
}

// Shows the text colour of the first selected cell with text, and disables the box when there is
// none.
void CEditTableDialog::onUpdateColour(wxUpdateUIEvent& event) {
  wxRichTextAttr style;
  const bool found = getSelectionStyle(style);
  event.Enable(found);
  if (!found) return;
  // Raised around the change so that onColour does not apply the displayed colour to the cells.
  updating = true;
  colourBox->setColour(style.GetTextColour());
  updating = false;
}

// Serves the delete and clear commands, which need a current row; a negative index means there is
// none.
void CEditTableDialog::onUpdateNeedsRow(wxUpdateUIEvent& event) { event.Enable(tableCtrl->getCurrentRow() >= 0); }

void CEditTableDialog::onUpdateMoveRow(wxUpdateUIEvent& event) {
  const int r = tableCtrl->getCurrentRow();
  // The first row cannot go up and the last cannot go down: with 5 rows, index 0 disables the one
  // and index 4 the other.
  event.Enable(event.GetId() == IdMoveUp ? r > 0 : r < tableCtrl->getRowCount() - 1);
}

void CEditTableDialog::onUpdateMoveColumn(wxUpdateUIEvent& event) {
  const int s = columnList->GetSelection();
  // Moving left needs no separate test for a missing selection, because wxNOT_FOUND is -1 and
  // fails the comparison with 0. Moving right does need one, since -1 would pass as being below
  // the last index.
  event.Enable(event.GetId() == IdMoveLeft ? s > 0
                                           : s != wxNOT_FOUND && s < static_cast<int>(columnList->GetCount()) - 1);
}

} // namespace graphics::components
