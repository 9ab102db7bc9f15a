/*
 * Checks a table control's structure edits, cell operations, text editor, keys, mouse, layout and
 * painting against small tables with predictable texts and widths. A test with a control gives a
 * source table to a Host and then reads results from host.table(), which is the control's own copy
 * and not the source. Input takes three routes: direct calls such as pressAt, key events handed to
 * the event handler, and simulated mouse and keyboard input, which needs the window on the screen.
 * An editor opened on the way runs modally, so a CellEditorSteps timer must exist before the input
 * is sent. The skin provider is process-wide state and is put back by the test that sets it.
 */
#include <chrono>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "graphics/components/richtext/CEditTextDialog.h"
#include "graphics/components/seams/ScreenDpi.h"
#include "graphics/components/table/COperationGraphicTableCell.h"
#include "graphics/components/table/COperationTableCtrl.h"
#include "graphics/components/table/CTableCtrl.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/skin/CSkinManager.h"
#include "skin/IBaseSkinProvider.h"
#include "graphics/elements/CGraphicDocumentMask.h"
#include "graphics/model/CGraphicContainer.h"
#include "support/ManagedDisplay.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"
#include "support/WxUserInput.h"
#include "veko/errors/CException.h"

namespace {

using namespace graphics;
using namespace graphics::components;

// Initialisers in one source file run in the order of definition, so addOwnDisplay() is called
// before the GuiWx environment is registered; keep these two lines in this order. googletest takes
// ownership of the environment object and deletes it.
const auto* ownDisplay = wxtest::addOwnDisplay();
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

wxString cellText(CGraphicTable& table, int column, int row) {
  veko::P<CGraphicTable::CCell> cell = table.getCell(column, row);
  return cell->hasNoText() ? wxString("<none>") : cell->getRichTextBuffer()->GetText();
}

// columns x rows, cell texts "c<column>r<row>", column widths 10, 20, 30...
veko::P<CGraphicTable> makeTable(int columns, int rows) {
  auto table = veko::makeP<CGraphicTable>();
  table->setDimensions(columns, rows);
  for (int c = 0; c < columns; ++c) {
    // The widths differ from column to column, so a column that ends up in the wrong place shows
    // in its width as well as in its texts.
    table->getColumn(c)->setExtent(10.0 * (c + 1));
    table->getColumn(c)->setContentId(wxString::Format("col%d", c));
    for (int r = 0; r < rows; ++r)
      table->getCell(c, r)->setText(wxString::Format("c%dr%d", c, r), false);
  }
  // Puts the left edge at x = 5 whatever the size: with a width of 100 the centre is 5 + 50 = 55,
  // and 55 - 50 is 5 again. It reads the size, so it has to come after the column widths are set.
  table->setCenter(CPointD(5 + table->getSize().x / 2, 7));
  return table;
}

// Where the table paints its first cell.
CPointD tableTopLeft(CGraphicTable& table) {
  // Turns the centre and size back into a corner. Cell rectangles are relative to this corner, so
  // the tests add it to them before they apply the control's matrix.
  return {table.getCenter().x - table.getSize().x / 2, table.getCenter().y - table.getSize().y / 2};
}

// Owns a shown frame with the control as its child for the length of one test. The control has no
// delete of its own because wxWidgets destroys children with their parent window.
struct Host {
  explicit Host(CGraphicTable* source) {
    frame = new wxFrame(nullptr, wxID_ANY, "table");
    frame->SetClientSize(700, 400);
    control = new CTableCtrl(frame, 107, wxPoint(0, 0), wxSize(700, 400));
    frame->Show();
    control->setTable(source);
  }
  ~Host() { frame->Destroy(); }
  // Dereferences the control's table without a check, so it may be called only while the control
  // holds one.
  CGraphicTable& table() { return *control->getTable(); }
  // Renders the control into a bitmap of its client size by calling paint directly, so the result
  // does not depend on a paint event or on what covers the window.
  wxImage paint() {
    wxBitmap bitmap(control->GetClientSize().x, control->GetClientSize().y, 24);
    {
      // The inner block ends the memory DC before the conversion: a bitmap must not be selected
      // into a DC while its pixels are read.
      wxMemoryDC dc(bitmap);
      control->paint(dc);
    }
    return bitmap.ConvertToImage();
  }
  wxFrame* frame;
  CTableCtrl* control;
};

// The cell editor the control opens, while it runs modally.
CEditTextDialog* openCellEditor() {
  // Looks through wxWidgets' list of top-level windows. A dialog that exists but is not running
  // modally is passed over, so a null result also tells the tests that the editor has finished.
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<CEditTextDialog*>(window); dialog && dialog->isModal()) return dialog;
  return nullptr;
}

// Runs the steps, one per timer tick outside any wait that holds input back,
// inside the cell editor's modal run once it is on the screen; an editor the
// steps leave open is cancelled at a deadline, so a lost click cannot hang
// the test.
class CellEditorSteps {
public:
  // The timer handler captures this, so the object has to stay where it was built for as long as
  // the timer runs. The timer is a member and stops when the object is destroyed.
  explicit CellEditorSteps(std::vector<std::function<void(CEditTextDialog&)>> list) : steps(std::move(list)) {
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
    timer.Start(20);
  }
  // Set at the first tick that finds the editor on the screen. The tests wait for opened together
  // with a null openCellEditor(); without this flag that wait would be over before the editor had
  // come up.
  bool opened = false;
  // Tells an editor closed by the deadline from one closed by a step.
  bool endedByWatchdog = false;

private:
  void tick() {
    CEditTextDialog* dialog = openCellEditor();
    if (!dialog || !dialog->IsShownOnScreen()) return;
    opened = true;
    // The deadline is looked at only after the last step has run; while steps remain, each tick
    // either runs the next one or waits for input to be let through.
    if (next < steps.size()) {
      // Returning here leaves next as it is, so the step is put off to a later tick and not lost.
      if (wxtest::inputHeldBack()) return;
      // A step may pump the loop itself: the timer must not re-enter it.
      timer.Stop();
      // next moves on before the step's body runs, so a step is not run a second time. Each step
      // gets a tick of its own, which lets the dialog handle the events of one step before the
      // next begins.
      steps[next++](*dialog);
      timer.Start(20);
    } else if (wxGetLocalTimeMillis() >= deadline) {
      endedByWatchdog = true;
      dialog->closeModal(wxID_CANCEL);
    }
  }
  std::vector<std::function<void(CEditTextDialog&)>> steps;
  size_t next = 0;
  wxTimer timer;
  // Counted from construction, not from the moment the editor opens: 60000 ms, which covers the
  // waiting and the steps too.
  const wxLongLong deadline = wxGetLocalTimeMillis() + 60000;
};

TEST(TableStructure, UndoOfAColumnDeleteRestoresTextsWidthsVisibilityAndIds) {
  veko::P<CGraphicTable> source = makeTable(4, 2);
  // The range deleted below, columns 1 and 2, then holds one visible and one hidden column, so
  // undo has to bring back both states.
  source->getColumn(2)->setVisible(false);
  Host host(source.get());
  // The arguments are the first column and a count: 1 and 2 go, and old column 3 moves to index 1,
  // which is why "c3r1" is expected there.
  ASSERT_TRUE(host.control->deleteColumns(1, 2));
  ASSERT_EQ(host.table().getColumnCount(), 2);
  EXPECT_EQ(cellText(host.table(), 1, 1), "c3r1");
  host.control->undo();
  CGraphicTable& table = host.table();
  ASSERT_EQ(table.getColumnCount(), 4);
  for (int c = 0; c < 4; ++c) {
    EXPECT_DOUBLE_EQ(table.getColumn(c)->getWidth(), 10.0 * (c + 1)) << c;
    EXPECT_EQ(table.getColumn(c)->isVisible(), c != 2) << c;
    EXPECT_EQ(table.getColumn(c)->getContentId(), wxString::Format("col%d", c)) << c;
    for (int r = 0; r < 2; ++r) EXPECT_EQ(cellText(table, c, r), wxString::Format("c%dr%d", c, r));
  }
  // The source table is never touched by the control's edits.
  host.control->deleteColumns(0, 1);
  // Both deletions, the undone one and the one that stands, leave the source with its four
  // columns.
  EXPECT_EQ(source->getColumnCount(), 4);
}

TEST(TableStructure, RedoAfterAnotherUndoneChangeWorksOnTheTableAsItIsThen) {
  veko::P<CGraphicTable> source = makeTable(2, 3);
  Host host(source.get());
  host.control->insertRows(0, 1);
  host.control->exchangeRows(1, 2);
  // The inserted row pushes the old rows down to 1, 2 and 3, and the exchange swaps the first two
  // of them, so index 1 now holds old row 1.
  EXPECT_EQ(cellText(host.table(), 0, 1), "c0r1");
  host.control->undo();
  host.control->undo();
  // Redo takes the step undone last, which is the insertion and not the exchange. Index 1
  // therefore holds old row 0 this time, and the table has 3 + 1 = 4 rows.
  host.control->redo();
  ASSERT_EQ(host.table().getRowCount(), 4);
  EXPECT_EQ(cellText(host.table(), 0, 1), "c0r0");
  host.control->undo();
  EXPECT_EQ(host.table().getRowCount(), 3);
  EXPECT_EQ(host.control->peekUndo(), nullptr);
  // The history now stands before both changes, with the insertion next in line to be redone.
  ASSERT_NE(host.control->peekRedo(), nullptr);
  EXPECT_EQ(host.control->peekRedo()->getDescription(), "Insert rows");
}

TEST(TableStructure, RefusedChangesAreNotRecorded) {
  veko::P<CGraphicTable> source = makeTable(2, 2);
  Host host(source.get());
  // Columns 1 to 5 reach past the end of a two-column table, and row 3 below starts past the end.
  // Both are refused as a whole, not cut down to what exists.
  EXPECT_FALSE(host.control->deleteColumns(1, 5));
  EXPECT_FALSE(host.control->deleteRows(3, 1));
  EXPECT_EQ(host.control->peekUndo(), nullptr);
  // This operation is executed directly and not through one of the control's own edit methods, and
  // it still acts on the control's table: cell (0, 0) shows the text from column 1.
  COperationTableCtrl unknown(host.control, "none");
  unknown.setExchangeColumns(0, 1);
  EXPECT_TRUE(unknown.execute());
  EXPECT_EQ(cellText(host.table(), 0, 0), "c1r0");
}

TEST(TableStructure, DeletingAtTheEndsPullsTheCurrentCellBack) {
  veko::P<CGraphicTable> source = makeTable(4, 4);
  Host host(source.get());
  host.control->setCurrentCell(3, 3);
  // Two columns remain, so current column 3 is pulled back to the last one, 1. In the same way,
  // deleting one of four rows pulls row 3 back to 2.
  host.control->deleteColumns(2, 2);
  EXPECT_EQ(host.control->getCurrentColumn(), 1);
  host.control->deleteRows(0, 1);
  EXPECT_EQ(host.control->getCurrentRow(), 2);
  host.control->setCurrentCell(1, 0);
  // Row 0 lies before the deleted range and still exists, so the current row stays where it is.
  host.control->deleteRows(1, 2);
  EXPECT_EQ(host.control->getCurrentRow(), 0);
}

TEST(TableStructure, AnEmptyTableHasNoCurrentCell) {
  auto empty = veko::makeP<CGraphicTable>();
  Host host(empty.get());
  EXPECT_EQ(host.control->getCurrentCell(), nullptr);
  // With no cells to point at, the request is refused and both indexes stay at -1.
  host.control->setCurrentCell(2, 2);
  EXPECT_EQ(host.control->getCurrentColumn(), -1);
  EXPECT_EQ(host.control->getCurrentRow(), -1);
  // Has no steps and only watches. If Enter did open an editor, ProcessEvent would not return
  // until it closed; the watch would set opened and cancel the editor at the deadline, and the
  // test would fail without hanging.
  CellEditorSteps watch({});
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  host.control->GetEventHandler()->ProcessEvent(enter);
  EXPECT_FALSE(watch.opened);
}

TEST(TableCells, ClearAndUndoBringBackTheTextAndItsStyleExactly) {
  veko::P<CGraphicTable> table = makeTable(2, 1);
  veko::P<CGraphicTable::CCell> cell = table->getCell(0, 0);
  cell->setText("bold words", true);
  cell->setContentId("id7");
  cell->setMargin(1.5);
  // Taken before the clear, as the style to compare with after the undo; position 0 is the first
  // character.
  wxRichTextAttr before;
  cell->getRichTextBuffer()->GetStyle(0, before);
  COperationGraphicTableCellClear clear("Clear cells");
  clear.addObject(cell.get());
  clear.addObject(table->getCell(1, 0).get());
  ASSERT_TRUE(clear.execute());
  EXPECT_TRUE(cell->hasNoText());
  EXPECT_TRUE(table->getCell(1, 0)->hasNoText());
  clear.undo();
  ASSERT_FALSE(cell->hasNoText());
  EXPECT_EQ(cell->getRichTextBuffer()->GetText(), "bold words");
  wxRichTextAttr after;
  cell->getRichTextBuffer()->GetStyle(0, after);
  EXPECT_EQ(after.GetFontWeight(), before.GetFontWeight());
  // Comparing before with after would also pass if neither were bold, so the weight is checked
  // against a fixed value as well.
  EXPECT_EQ(after.GetFontWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(cell->getContentId(), "id7");
  EXPECT_DOUBLE_EQ(cell->getMargin(), 1.5);
  EXPECT_EQ(cellText(*table, 1, 0), "c1r0");
}

TEST(TableCells, AStyleChangeLeavesATextlessCellWithoutText) {
  veko::P<CGraphicTable> table = makeTable(2, 1);
  // One cell with text and one without go into the same operation, so the change has to work on
  // the first and leave the second textless, both when it is executed and when it is undone.
  table->getCell(1, 0)->clearText();
  wxRichTextAttr italic;
  italic.SetFontStyle(wxFONTSTYLE_ITALIC);
  COperationGraphicTableCellSetStyle style("Change style", italic, 10);
  style.addObject(table->getCell(0, 0).get());
  style.addObject(table->getCell(1, 0).get());
  ASSERT_TRUE(style.execute());
  wxRichTextAttr styled;
  table->getCell(0, 0)->getRichTextBuffer()->GetStyle(0, styled);
  EXPECT_EQ(styled.GetFontStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_TRUE(table->getCell(1, 0)->hasNoText());
  style.undo();
  EXPECT_TRUE(table->getCell(1, 0)->hasNoText());
  table->getCell(0, 0)->getRichTextBuffer()->GetStyle(0, styled);
  EXPECT_NE(styled.GetFontStyle(), wxFONTSTYLE_ITALIC);
}

TEST(TableCells, AnObjectThatIsNoCellThrowsAfterTheCellsBeforeItChanged) {
  veko::P<CGraphicTable> table = makeTable(2, 1);
  COperationGraphicTableCellClear clear("Clear cells");
  clear.addObject(table->getCell(0, 0).get());
  // A row is not a cell, so the cast fails when execute reaches it. The objects are handled in the
  // order they were added: the cell before it is already cleared and stays cleared after the
  // exception.
  clear.addObject(table->getRow(0).get());
  EXPECT_THROW(clear.execute(), veko::CCastError);
  EXPECT_TRUE(table->getCell(0, 0)->hasNoText());
}

// Where a person points to reach a cell of the control.
wxPoint cellOnScreen(CTableCtrl& control, int column, int row) {
  // The cell rectangle is relative to the table's corner. For column 1 the middle lies 10 + 20 / 2
  // = 20 units from the left edge, so at x = 25 in table coordinates; the matrix turns that into
  // client pixels and ClientToScreen into a screen position.
  const CRectD r = control.getCell(column, row)->getRect();
  const CPointD topLeft = tableTopLeft(*control.getTable());
  const CPointD middle = control.getMatrix().transformPoint(
      CPointD(topLeft.x + r.x + r.width / 2, topLeft.y + r.y + r.height / 2));
  return control.ClientToScreen(wxPoint(int(middle.x), int(middle.y)));
}

// The person clicks into the editor's text, selects it all and types.
void typeIntoEditor(CEditTextDialog& dialog, const char* text) {
  // A failed ASSERT_TRUE returns from this helper only; the step that called it goes on.
  ASSERT_TRUE(wxtest::clickToType(dialog.getRichTextCtrl(), wxPoint(20, 12)));
  wxUIActionSimulator keys;
  keys.Char('a', wxMOD_CONTROL);
  keys.Text(text);
  // Simulated keys arrive through the event loop, so the loop is run until the text has reached
  // the control. The result of the wait is dropped here; a caller that depends on the text has to
  // compare it.
  wxtest::pumpUntil([&] { return dialog.getRichTextCtrl()->GetValue() == text; });
}

// A double click opens the rich-text editor over the cell; what the person
// types there and confirms is the cell's text, one undoable step; a
// cancelled editor changes nothing.
TEST(TableCells, ADoubleClickOpensTheEditorAndTheConfirmedTextLandsInTheCell) {
  veko::P<CGraphicTable> source = makeTable(2, 2);
  Host host(source.get());
  // Simulated pointer input goes to a screen position, so the control has to be on the screen
  // before its cells can be hit.
  ASSERT_TRUE(wxtest::pumpUntil([&] { return host.control->IsShownOnScreen(); }));
  // The steps capture these by reference and fill them while the dialog is open. They live outside
  // the block because they are compared after the dialog is gone.
  wxRect placed;
  wxString shown;
  {
    // The block ends this timer before the second editor is opened. A timer left over, with its
    // steps used up, would otherwise cancel the next editor when its own deadline passed.
    CellEditorSteps steps({[&](CEditTextDialog& dialog) {
                             placed = dialog.getRichTextCtrl()->GetScreenRect();
                             typeIntoEditor(dialog, "typed");
                             shown = dialog.getRichTextCtrl()->GetValue();
                             EXPECT_TRUE(wxtest::saveScreenshot(&dialog, "table-cell-editor-typed"));
                           },
                           [&](CEditTextDialog& dialog) { EXPECT_TRUE(wxtest::clickOn(dialog.FindWindow(wxID_OK))); }});
    ASSERT_TRUE(wxtest::pointAt(cellOnScreen(*host.control, 1, 0)));
    wxUIActionSimulator().MouseDblClick();
    // The double click is only queued at this point. Running the loop here delivers it, and the
    // editor's modal run and both steps take place inside this wait.
    EXPECT_TRUE(wxtest::pumpUntil([&] { return steps.opened && !openCellEditor(); }));
    EXPECT_FALSE(steps.endedByWatchdog);
  }
  EXPECT_EQ(shown, "typed");
  EXPECT_EQ(cellText(host.table(), 1, 0), "typed");
  EXPECT_EQ(cellText(*source, 1, 0), "c1r0") << "the control edits its own copy";
  // The rectangle is that of the text control inside the dialog, not of the whole dialog.
  EXPECT_GE(placed.width, 450) << "the editor opens over the cell, at least 500 wide";
  ASSERT_NE(host.control->peekUndo(), nullptr);
  EXPECT_EQ(host.control->peekUndo()->getDescription(), "Change text");

  // Cancelled: the text stays and no step is recorded.
  host.control->undo();
  {
    CellEditorSteps steps({[&](CEditTextDialog& dialog) { typeIntoEditor(dialog, "dropped"); },
                           [&](CEditTextDialog& dialog) {
                             EXPECT_TRUE(wxtest::clickOn(dialog.FindWindow(wxID_CANCEL)));
                           }});
    ASSERT_TRUE(wxtest::pointAt(cellOnScreen(*host.control, 1, 0)));
    wxUIActionSimulator().MouseDblClick();
    EXPECT_TRUE(wxtest::pumpUntil([&] { return steps.opened && !openCellEditor(); }));
  }
  EXPECT_EQ(cellText(host.table(), 1, 0), "c1r0");
  // The earlier change was undone before this editor opened, so the undo history was empty; a
  // cancelled edit that recorded a step would show up here.
  EXPECT_EQ(host.control->peekUndo(), nullptr);
}

// A letter typed on the control starts the editor with that letter, which
// replaces the cell's text.
TEST(TableCells, TypingOnTheCurrentCellStartsTheEditorWithTheKey) {
  veko::P<CGraphicTable> source = makeTable(2, 2);
  Host host(source.get());
  ASSERT_TRUE(wxtest::pumpUntil([&] { return host.control->IsShownOnScreen(); }));
  host.control->setCurrentCell(1, 0);
  wxString shown;
  // The first step only reads the text, so shown holds what the editor started with, before
  // anything else is typed.
  CellEditorSteps steps({[&](CEditTextDialog& dialog) { shown = dialog.getRichTextCtrl()->GetValue(); },
                         [&](CEditTextDialog& dialog) { EXPECT_TRUE(wxtest::clickOn(dialog.FindWindow(wxID_OK))); }});
  // A click on the row band gives the control the focus and keeps the cell.
  ASSERT_TRUE(wxtest::clickToType(host.control, wxPoint(10, 300)));
  host.control->selectAll(false);
  wxUIActionSimulator().Char('q');
  EXPECT_TRUE(wxtest::pumpUntil([&] { return steps.opened && !openCellEditor(); }));
  // The old text "c1r0" must be gone from the editor, not merely have the letter added to it.
  EXPECT_EQ(shown, "q");
  EXPECT_EQ(cellText(host.table(), 1, 0), "q");
}

// The scroll bars reach over every row as tall as its text laid it out,
// also where that is more than the element's own height.
TEST(TableLayout, TheScrollExtentIsTheTableWithTheRowsLaidOutHeights) {
  veko::P<CGraphicTable> source = makeTable(2, 3);
  // Six lines of text make row 1 taller than the others, so the laid-out heights and the rows' own
  // heights can differ.
  source->getCell(0, 1)->setText("one\ntwo\nthree\nfour\nfive\nsix", false);
  Host host(source.get());
  // Brings the layout up to date first, because the sum below reads the laid-out heights.
  host.control->updateLayout();
  CGraphicTable& table = host.table();
  double rows = 0;
  for (int r = 0; r < table.getRowCount(); ++r) {
    const auto row = table.getRow(r);
    // A row whose laid-out height is not above zero counts with its own height.
    rows += row->getLaidOutHeight() > 0 ? row->getLaidOutHeight() : row->getHeight();
  }
  const CRectD extent = host.control->getPaintedExtent();
  const CRectD box = table.getBoundingRect();
  EXPECT_DOUBLE_EQ(extent.x, box.x);
  EXPECT_DOUBLE_EQ(extent.y, box.y);
  EXPECT_DOUBLE_EQ(extent.width, box.width);
  EXPECT_DOUBLE_EQ(extent.height, rows);
  // Guards the comparison above, which would also hold if the extent and the sum were both zero.
  EXPECT_GT(rows, 0);
}

wxColour pixel(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A host skin of two colours.
class CTwoColourSkin : public veko::CObject, public virtual veko::gui::IBaseSkinProvider {
public:
  // Only ids 0 and 2 are offered; sizes, images, fonts and resources are all declined below.
  bool hasColour(int32_t id) override { return id == 0 || id == 2; }
  // Id 2 is the colour the header bands are expected to show. Its one non-zero byte is the middle
  // one of the three colour bytes, so it reads as green whether red or blue comes first.
  uint32_t getColour(int32_t id) override { return id == 2 ? 0x0000C000 : 0x00A00000; }
  bool hasSize(int32_t) override { return false; }
  int32_t getSize(int32_t) override { return 0; }
  bool getImage(int32_t, veko::P<veko::IURI>&, veko::gui::SSkinImageMargins&) override { return false; }
  bool getFont(int32_t, veko::gui::SSkinFont&) override { return false; }
  veko::P<veko::IURI> getSkinResource(const veko::String&, const veko::String&) override { return nullptr; }
};

// With the host's skin the header bands take its face colour.
TEST(TablePaint, TheHeaderBandsTakeTheSkinsFaceColour) {
  veko::P<CGraphicTable> source = makeTable(2, 2);
  Host host(source.get());
  // Painted before the provider is set, to record the bands' colour without a skin.
  const wxColour system = pixel(host.paint(), 3, 380);
  auto skin = veko::makeP<CTwoColourSkin>();
  CSkinManager::getInstance()->setSkinProvider(skin.get());
  const wxImage skinned = host.paint();
  // The skin manager is shared by the whole process. The provider is taken out right after the
  // paint, before the checks and before the skin object goes out of scope, so later tests paint
  // without it.
  CSkinManager::getInstance()->setSkinProvider(nullptr);
  EXPECT_EQ(pixel(skinned, 3, 380), wxColour(0, 0xC0, 0)) << "row band";
  EXPECT_EQ(pixel(skinned, 300, 3), wxColour(0, 0xC0, 0)) << "column band";
  EXPECT_EQ(system, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

// Keys from a start cell over a 4 x 3 table whose column 2 is hidden.
TEST(TableKeys, MovesSkipHiddenColumnsAndStopAtTheEnds) {
  // One row of the table of cases: the start cell, the key with its shift state, and the cell
  // expected afterwards.
  struct Case {
    int column, row, key;
    bool shift;
    int toColumn, toRow;
  };
  // Tab runs through the visible cells row by row: from (3, 1) it goes on to (0, 2), and at the
  // last cell (3, 2) it stays. Shift+Tab goes the other way, so (3, 1) leads to (1, 1) past hidden
  // column 2. Arrow keys stay within their row or column.
  const Case cases[] = {
      {1, 0, WXK_RIGHT, false, 3, 0}, {3, 0, WXK_LEFT, false, 1, 0}, {3, 0, WXK_RIGHT, false, 3, 0},
      {0, 0, WXK_LEFT, false, 0, 0},  {1, 1, WXK_TAB, false, 3, 1},  {3, 1, WXK_TAB, false, 0, 2},
      {3, 2, WXK_TAB, false, 3, 2},   {0, 1, WXK_TAB, true, 3, 0},   {0, 0, WXK_TAB, true, 0, 0},
      {3, 1, WXK_TAB, true, 1, 1},    {1, 0, WXK_UP, false, 1, 0},   {1, 0, WXK_DOWN, false, 1, 1},
      {1, 2, WXK_DOWN, false, 1, 2},
  };
  veko::P<CGraphicTable> source = makeTable(4, 3);
  source->getColumn(2)->setVisible(false);
  Host host(source.get());
  for (const Case& c : cases) {
    // Sets the start anew for each case, so no case depends on where the one before it ended.
    host.control->setCurrentCell(c.column, c.row);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = c.key;
    key.m_shiftDown = c.shift;
    // Handled at once and without keyboard focus, so the new position can be read on the next
    // line.
    host.control->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(std::make_tuple(host.control->getCurrentColumn(), host.control->getCurrentRow()),
              std::make_tuple(c.toColumn, c.toRow))
        << "from " << c.column << "," << c.row << " key " << c.key << (c.shift ? " shift" : "");
  }
}

TEST(TableMouse, ABorderDragChangesTheWidthInWholeUnitsOnly) {
  // Fixes the resolution for this test, so that the pixel distances below do not depend on the
  // screen.
  graphics::components::seams::ScopedScreenDpi dpi(96);
  veko::P<CGraphicTable> source = makeTable(3, 2);
  Host host(source.get());
  CTableCtrl& control = *host.control;
  const CPointD topLeft = tableTopLeft(*control.getTable());
  // Column 0's right border, 10 units from the table's left edge.
  const CPointD border = control.getMatrix().transformPoint(CPointD(topLeft.x + 10, topLeft.y));
  const int y = 10;
  EXPECT_EQ(control.hitColumnBorder(int(border.x)), 0);
  // Eight pixels are about 2.1 units at this resolution, which is out of reach of the border, and
  // column 1's border is 20 units further on; -1 means no border was hit.
  EXPECT_EQ(control.hitColumnBorder(int(border.x) + 8), -1);

  // A press and release without movement changes nothing.
  control.pressAt(int(border.x), y, false);
  EXPECT_TRUE(control.isDraggingBorder());
  control.releaseAt(int(border.x), y);
  EXPECT_FALSE(control.isDraggingBorder());
  EXPECT_DOUBLE_EQ(control.getTable()->getColumn(0)->getWidth(), 10.0);
  EXPECT_EQ(control.peekUndo(), nullptr);

  // 4.5 units further right gives 14 units.
  const double perUnit = 96 / 25.4;
  // 4.5 units are about 17 pixels. Cutting to a whole pixel puts the target between roughly 14.2
  // and 14.5 units from the column's left edge, and the width becomes 14.
  const int to = int(border.x + 4.5 * perUnit);
  control.pressAt(int(border.x), y, false);
  control.moveTo(to, y, true);
  control.releaseAt(to, y);
  EXPECT_DOUBLE_EQ(control.getTable()->getColumn(0)->getWidth(), 14.0);
  ASSERT_NE(control.peekUndo(), nullptr);
  EXPECT_EQ(control.peekUndo()->getDescription(), "Resize column");

  // Left of the column's left edge changes nothing.
  const CPointD left = control.getMatrix().transformPoint(CPointD(topLeft.x - 2, topLeft.y));
  // The border has moved to 14 units. This reuses the corner taken before the resize, so it relies
  // on the table's left edge staying in place when a column grows.
  const CPointD border0 = control.getMatrix().transformPoint(CPointD(topLeft.x + 14, topLeft.y));
  control.pressAt(int(border0.x), y, false);
  control.moveTo(int(left.x), y, true);
  control.releaseAt(int(left.x), y);
  EXPECT_DOUBLE_EQ(control.getTable()->getColumn(0)->getWidth(), 14.0);
  // A single undo goes from 14 back to 10, which shows that the drag past the left edge recorded
  // no step of its own.
  control.undo();
  EXPECT_DOUBLE_EQ(control.getTable()->getColumn(0)->getWidth(), 10.0);
}

TEST(TableMouse, ClicksSelectCellsRowsColumnsAndAll) {
  graphics::components::seams::ScopedScreenDpi dpi(96);
  veko::P<CGraphicTable> source = makeTable(3, 3);
  source->getColumn(1)->setVisible(false);
  Host host(source.get());
  CTableCtrl& control = *host.control;
  const CPointD topLeft = tableTopLeft(*control.getTable());
  auto at = [&](double x, double y) { return control.getMatrix().transformPoint(CPointD(topLeft.x + x, topLeft.y + y)); };
  // Column 1 is hidden and takes no room: column 2 follows column 0.
  const CPointD cell20 = at(10 + 5, 2);
  control.pressAt(int(cell20.x), int(cell20.y), false);
  control.releaseAt(int(cell20.x), int(cell20.y));
  EXPECT_EQ(control.getCurrentColumn(), 2);
  EXPECT_EQ(control.getCurrentRow(), 0);
  // Ctrl+click marks without moving the current cell.
  const CPointD cell00 = at(5, 2);
  control.pressAt(int(cell00.x), int(cell00.y), true);
  EXPECT_TRUE(control.isCellSelected(0, 0));
  EXPECT_EQ(control.getCurrentColumn(), 2);
  // A second Ctrl+click on a marked cell keeps the mark; it does not toggle it.
  control.pressAt(int(cell00.x), int(cell00.y), true);
  EXPECT_TRUE(control.isCellSelected(0, 0));
  // The row band selects a whole row, hidden columns included.
  control.pressAt(10, int(cell00.y), false);
  EXPECT_FALSE(control.isCellSelected(0, 1));
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(control.isCellSelected(c, 0)) << c;
  // The corner toggles everything by the current cell's state.
  control.pressAt(5, 5, false);
  // The current cell lies in the row just marked, so the corner clears everything. Cell (1, 1) is
  // then unmarked when it becomes the current cell, and the next press on the corner marks
  // everything.
  EXPECT_FALSE(control.isCellSelected(1, 2));
  control.setCurrentCell(1, 1);
  control.pressAt(5, 5, false);
  EXPECT_TRUE(control.isCellSelected(1, 2));
}

TEST(TableMouse, DraggingOverTheBodySelectsTheSpannedRectangle) {
  graphics::components::seams::ScopedScreenDpi dpi(96);
  veko::P<CGraphicTable> source = makeTable(3, 3);
  Host host(source.get());
  CTableCtrl& control = *host.control;
  const CPointD topLeft = tableTopLeft(*control.getTable());
  auto at = [&](double x, double y) { return control.getMatrix().transformPoint(CPointD(topLeft.x + x, topLeft.y + y)); };
  // With widths 10, 20 and 30 the columns start at 0, 10 and 30: x = 5 is in column 0, 35 in
  // column 2 and 15 in column 1.
  const CPointD start = at(5, 2), wide = at(35, 12), back = at(15, 2);
  control.pressAt(int(start.x), int(start.y), false);
  control.moveTo(int(wide.x), int(wide.y), true);
  EXPECT_TRUE(control.isCellSelected(2, 1));
  EXPECT_TRUE(control.isCellSelected(1, 0));
  EXPECT_FALSE(control.isCellSelected(0, 2));
  // The rectangle is spanned anew from the start cell at each move, so going back to column 1 in
  // row 0 releases the cells of column 2 and row 1.
  control.moveTo(int(back.x), int(back.y), true);
  EXPECT_FALSE(control.isCellSelected(2, 1));
  EXPECT_TRUE(control.isCellSelected(1, 0));
  // Back over the current cell keeps the last rectangle.
  control.moveTo(int(start.x), int(start.y), true);
  EXPECT_TRUE(control.isCellSelected(1, 0));
  control.releaseAt(int(start.x), int(start.y));
}

TEST(TablePaint, TheCurrentCellFrameIsWhiteInsideABlackOutline) {
  graphics::components::seams::ScopedScreenDpi dpi(96);
  veko::P<CGraphicTable> source = makeTable(3, 4);
  Host host(source.get());
  host.control->setShowContentIds(true);
  host.control->setCurrentCell(1, 1);
  const wxImage image = host.paint();
  EXPECT_TRUE(wxtest::saveScreenshot(image, "table_control"));
  veko::P<CGraphicTable::CCell> cell = host.control->getCurrentCell();
  const CPointD topLeft = tableTopLeft(*host.control->getTable());
  const CRectD r = cell->getRect();
  // The same steps the test needs to find the frame in the image: add the table's corner, apply
  // the matrix, then widen to whole pixels.
  const wxRect frame = host.control->getMatrix()
                           .transformRect(CRectD(r.x + topLeft.x, r.y + topLeft.y, r.width, r.height))
                           .snapOutward()
                           .toWxRect();
  const int midY = frame.y + frame.height / 2;
  auto rgb = [&](int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
  EXPECT_EQ(rgb(frame.x, midY), *wxWHITE);
  // The white line lies on the cell's own edge and the black outline outside it, two pixels
  // further left. Half-way down the side, the corners play no part.
  EXPECT_EQ(rgb(frame.x - 2, midY), *wxBLACK);
  // The frame encloses the text the table draws for that cell.
  bool inked = false;
  // Starts three pixels inside the frame, so that the frame itself cannot be counted as ink.
  for (int y = frame.y + 3; y < frame.GetBottom() - 2; ++y)
    for (int x = frame.x + 3; x < frame.GetRight() - 2; ++x)
      inked = inked || image.GetRed(x, y) < 100;
  EXPECT_TRUE(inked);
}

TEST(TablePaint, TheDocumentBehindShowsThroughItsMaskOverTheCheckerboard) {
  graphics::components::seams::ScopedScreenDpi dpi(96);
  veko::P<CGraphicTable> source = makeTable(2, 2);
  Host host(source.get());
  auto document = CGraphicDocument::create();
  // Reaches 2000 units from the origin in each direction, far past the visible area, so wherever
  // the document shows through, the pixel is green.
  auto green = veko::makeP<CGraphicRectangle>(CRectD(-2000, -2000, 4000, 4000), *wxTRANSPARENT_PEN, *wxGREEN_BRUSH);
  document->addElement(green.get());
  document->addElement(source.get());
  // The mask lets the document through left of x = 100 only.
  auto mask = CGraphicDocumentMask::create();
  // Starts at -2000 and is 2100 wide, so it ends at x = 100.
  auto left = veko::makeP<CGraphicRectangle>(CRectD(-2000, -2000, 2100, 4000), *wxTRANSPARENT_PEN, *wxWHITE_BRUSH);
  mask->addElement(left.get());
  // The table's two columns span x = 5 to 35, so this point and the one at 150 both lie to the
  // right of it and show what is behind. They fall on either side of the mask's edge at 100.
  const CPointD through = host.control->getMatrix().transformPoint(CPointD(50, 80));
  const CPointD cut = host.control->getMatrix().transformPoint(CPointD(150, 80));
  const wxSize client = host.control->GetClientSize();
  // The pixels are read from an image of the client size, so both points have to lie inside it. At
  // 96 dpi, 150 units are already about 567 pixels.
  ASSERT_LT(cut.x, client.x);
  ASSERT_LT(cut.y, client.y);
  auto rgb = [](const wxImage& image, const CPointD& p) {
    return wxColour(image.GetRed(int(p.x), int(p.y)), image.GetGreen(int(p.x), int(p.y)), image.GetBlue(int(p.x), int(p.y)));
  };
  host.control->setBackground(document.get(), source.get());
  wxImage image = host.paint();
  EXPECT_EQ(rgb(image, through), *wxGREEN);
  EXPECT_EQ(rgb(image, cut), *wxGREEN) << "without a mask the whole document shows";
  // Set only after the first paint, so one control shows both cases and the mask is the only thing
  // that changed.
  host.control->setBackgroundMask(mask.get());
  image = host.paint();
  EXPECT_EQ(rgb(image, through), *wxGREEN);
  const wxColour board = rgb(image, cut);
  // Which square of the checkerboard the point falls on is not fixed here, so either of its two
  // colours will do.
  EXPECT_TRUE(board == *wxWHITE || board == wxColour(210, 210, 210)) << board.GetAsString();
  EXPECT_TRUE(source->isVisible()) << "the edited element shows again after the paint";
  EXPECT_TRUE(wxtest::saveScreenshot(image, "table_control_masked_background"));
}

} // namespace
