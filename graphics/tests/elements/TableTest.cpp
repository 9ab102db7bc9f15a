/*
 * Exercises a table element from its structure to its painting and its XML. Columns and rows carry
 * wanted sizes, cells sit where they cross, and layout() derives laid-out sizes from these and the
 * text without changing the wanted ones. The tests build a table through insert, append and remove
 * calls, call layout() where they need laid-out values, and use expectGrid to check that the cells
 * still match the rows and columns. XML tests write a table and read it back, including input that
 * has to be refused without harm to the table already there. Tests that change the shared document
 * limits set them back at the end.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/table/CGraphicTable.h"
#include "graphics/geometry/CMatrix.h"
#include "graphics/model/CGraphicContainer.h"
#include "graphics/model/DocumentLimits.h"
#include "graphics/paint/CPaintContext.h"
#include "graphics/stores/CBase64Resources.h"
#include "graphics/xml/XmlValues.h"
#include "wxutil/CWXError.h"

namespace {

using graphics::CGraphicTable;

// Every row holds one cell per column, each knowing its place.
void expectGrid(const CGraphicTable& table, int columns, int rows) {
  // An ASSERT in this helper ends the helper alone; the calling test goes on with its next line.
  ASSERT_EQ(table.getColumnCount(), columns);
  ASSERT_EQ(table.getRowCount(), rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      auto cell = table.getCell(c, r);
      ASSERT_TRUE(cell) << r << "," << c;
      EXPECT_EQ(cell->getRowIndex(), r);
      EXPECT_EQ(cell->getColumnIndex(), c);
    }
  // One past either end, or below zero, gives a null cell and no error.
  EXPECT_FALSE(table.getCell(columns, 0));
  EXPECT_FALSE(table.getCell(0, rows));
  EXPECT_FALSE(table.getCell(-1, 0));
}

TEST(Table, ColumnsWithoutAPositiveWidthGetTwenty) {
  CGraphicTable table;
  // A width as small as 0.00005 counts as none. Each round inserts at index 0, so the new column
  // is the one checked and three columns stand afterwards.
  for (double width : {0.0, -5.0, 0.00005}) {
    table.insertColumns(0, 1, width);
    EXPECT_DOUBLE_EQ(table.getColumn(0)->getWidth(), 20.0) << width;
  }
  table.insertColumns(3, 1, 7);
  EXPECT_DOUBLE_EQ(table.getColumn(3)->getWidth(), 7.0);
  // Four columns without a row still make an empty table.
  EXPECT_TRUE(table.isEmpty());
}

TEST(Table, StructureKeepsRowsTimesColumnsAndRefusesBadIndexes) {
  CGraphicTable table;
  // Rows may come before columns: two rows have no cells until the columns are inserted, which
  // then fills both rows.
  table.insertRows(0, 2);
  EXPECT_DOUBLE_EQ(table.getRow(0)->getHeight(), 10.0);
  table.insertColumns(0, 3, 10);
  expectGrid(table, 3, 2);
  table.getRow(1)->setExtent(6);
  table.insertRows(2, 1);
  // A row inserted at the end takes the height of the row before it, here 6 and not the default
  // 10.
  EXPECT_DOUBLE_EQ(table.getRow(2)->getHeight(), 6.0);
  table.appendRow(3);
  expectGrid(table, 3, 4);
  // Column 2 exists but 2 + 2 is more than 3: the call is refused as a whole and does not remove
  // what it could.
  EXPECT_FALSE(table.removeColumns(2, 2));
  EXPECT_FALSE(table.removeRows(-1, 1));
  // An index equal to the count appends, as insertRows(2, 1) did above; anything beyond it is
  // refused.
  EXPECT_FALSE(table.insertRows(9, 1));
  EXPECT_FALSE(table.insertColumns(-1, 1, 5));
  EXPECT_FALSE(table.swapColumns(0, 3));
  EXPECT_FALSE(table.swapRows(4, 0));
  EXPECT_FALSE(table.getColumn(3));
  EXPECT_FALSE(table.getRow(-1));
  expectGrid(table, 3, 4);
  auto corner = table.getCell(2, 3);
  EXPECT_TRUE(table.swapColumns(0, 2));
  EXPECT_TRUE(table.swapRows(0, 3));
  // Swapping moves the cell objects themselves: the one from column 2, row 3 is now at 0, 0 and is
  // the same object.
  EXPECT_EQ(table.getCell(0, 0), corner);
  EXPECT_TRUE(table.removeColumns(1, 2));
  EXPECT_TRUE(table.removeRows(0, 3));
  expectGrid(table, 1, 1);
  // Clearing empties the table but leaves its column in place.
  table.clearContent();
  EXPECT_TRUE(table.isEmpty());
  EXPECT_EQ(table.getColumnCount(), 1);
}

TEST(Table, ColumnLabels) {
  CGraphicTable table;
  table.insertColumns(0, 3, 10);
  auto column = table.getColumn(2);
  // The label falls back step by step: the content id if there is one, else the index with the
  // name, else the index alone.
  EXPECT_EQ(column->getDisplayName(), "2");
  column->setName("Title");
  EXPECT_EQ(column->getDisplayName(), "2 (Title)");
  column->setContentId("track.title");
  EXPECT_EQ(column->getDisplayName(), "track.title");
  EXPECT_EQ(table.getRowCount(), 0);
  table.appendRow(5);
  EXPECT_EQ(table.getRow(0)->getDisplayName(), "0");
}

TEST(Table, WidthChangesShareOutOverEveryColumn) {
  CGraphicTable table;
  table.insertColumns(0, 2, 10);
  table.getColumn(1)->setVisible(false);
  table.appendRow(10);
  // The hidden column does not count: 10 and not 20.
  EXPECT_DOUBLE_EQ(table.getSize().x, 10);
  // A change of 0.00001 in width is too small to rescale the columns, while the height is still
  // taken over.
  table.setSize({10.00001, 30});
  EXPECT_DOUBLE_EQ(table.getColumn(0)->getWidth(), 10);
  EXPECT_DOUBLE_EQ(table.getSize().y, 30);
  // The factor comes from the visible width, 20 / 10 = 2, but is applied to the hidden column too,
  // so that it keeps its proportion when shown again.
  table.setSize({20, 30});
  EXPECT_DOUBLE_EQ(table.getColumn(0)->getWidth(), 20);
  EXPECT_DOUBLE_EQ(table.getColumn(1)->getWidth(), 20);
}

// After a width change the table's box, handles and moves use the width of
// its columns: a stale stored width made the box 0 wide and a move through
// the box squeezed every column to nothing.
TEST(Table, ItsBoxFollowsTheColumnsAfterAWidthChange) {
  CGraphicTable table;
  table.insertColumns(0, 3, 10);
  table.appendRow(10);
  table.setSize({30, 10});
  table.getColumn(2)->setVisible(false);
  // Two visible columns of 10 make 20, so 60 means a factor of 3 and columns of 30.
  table.setSize({60, 10});
  table.setTopLeft(5, 7);
  EXPECT_DOUBLE_EQ(table.getBoundingRect().width, 60);
  EXPECT_DOUBLE_EQ(table.getTopLeft().x, 5);
  EXPECT_DOUBLE_EQ(table.getTopLeft().y, 7);
  EXPECT_DOUBLE_EQ(table.getRotatedHandlePoints().getPoint(1).x - table.getRotatedHandlePoints().getPoint(0).x, 60);
  // A pure move must change the position alone: the left edge goes from 5 to 15 and the widths
  // stay.
  table.transform(graphics::CMatrix::translation(10, 0));
  EXPECT_DOUBLE_EQ(table.getSize().x, 60);
  EXPECT_DOUBLE_EQ(table.getColumn(0)->getWidth(), 30);
  EXPECT_DOUBLE_EQ(table.getTopLeft().x, 15);
}

TEST(Table, LayoutGivesEmptyRowsFourAndGrowsRowsToTheirText) {
  wxBitmap bitmap(50, 50);
  wxMemoryDC dc(bitmap);
  CGraphicTable table;
  table.insertColumns(0, 2, 20);
  table.getColumn(1)->setVisible(false);
  table.insertColumns(2, 1, 15);
  table.appendRow(2);
  table.appendRow(10);
  table.getCell(0, 1)->setText("one\ntwo\nthree\nfour\nfive\nsix", false);
  table.getCell(0, 1)->setMargin(1);
  table.layout(dc, 4, 4);
  // The row asked for 2 and gets the minimum of 4.
  EXPECT_DOUBLE_EQ(table.getRow(0)->getLaidOutHeight(), 4.0);
  EXPECT_GT(table.getRow(1)->getLaidOutHeight(), 12.0);
  // The position marks the far edge of a column: 20 + 15 = 35, with nothing added for the hidden
  // column between them.
  EXPECT_DOUBLE_EQ(table.getColumn(2)->getPosition().x, 35);
  EXPECT_EQ(table.columnAt(25), table.getColumn(2));
  // Just past the 20 of the first column the look-up lands in the third, since the hidden one
  // takes up no room.
  EXPECT_EQ(table.columnAt(20.5), table.getColumn(2));
  EXPECT_EQ(table.rowAt(3), table.getRow(0));
  EXPECT_EQ(table.cellAt(30, 2), table.getCell(2, 0));
  EXPECT_FALSE(table.cellAt(60, 2));
  EXPECT_FALSE(table.isLayoutDirty());
  // Text that fits leaves the row at its wanted height.
  table.getCell(0, 1)->setText("one", false);
  table.layout(dc, 4, 4);
  EXPECT_DOUBLE_EQ(table.getRow(1)->getLaidOutHeight(), 10.0);
}

// The grey pixels of the dotted grid on a white page along a row or a
// column of the page.
int gridPixelsAlong(const wxImage& image, bool row, int at, int from, int to) {
  int count = 0;
  for (int i = from; i <= to; ++i) {
    const int x = row ? i : at, y = row ? at : i;
    const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
    // Equal channels below 230 count as grid, which leaves out the white page. Both ends of the
    // range are included, so 92 to 108 looks at 17 pixels.
    count += r == g && g == b && r < 230;
  }
  return count;
}

// The table control's grid turns with the table: the line between two
// columns of a table turned a quarter runs across, through the centre.
TEST(Table, TheGridOfATurnedTableTurnsWithIt) {
  for (double rotation : {0.0, 90.0}) {
    SCOPED_TRACE(rotation);
    CGraphicTable table;
    table.insertColumns(0, 2, 20);
    table.appendRow(10);
    table.setSize({40, 10});
    // Set at 50, 50 and painted at zoom 2, the centre falls on pixel 100, 100, about which the
    // table turns.
    table.setCenter({50, 50});
    table.setRotation(rotation);
    wxBitmap bitmap(200, 200, 24);
    {
      // The DC is gone at the end of this block, before the bitmap is turned into an image.
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      graphics::CPaintContext context(&dc, nullptr);
      context.matrix = graphics::CMatrix::scaling(2, 2);
      context.unitMode = 1;
      context.scale = 2;
      context.paintMode = 5;
      table.paint(context);
    }
    const wxImage image = bitmap.ConvertToImage();
    // The separator between the columns, at the centre (100, 100), 20 pixels long.
    const int across = gridPixelsAlong(image, true, 100, 92, 108);
    // The separator is 10 units x 2 = 20 pixels long, from about 90 to 110, so the range stays
    // inside it. As the line is dotted, five hits are enough; crossing it gives two at most.
    const int down = gridPixelsAlong(image, false, 100, 92, 108);
    if (rotation == 0) {
      EXPECT_GE(down, 5);
      EXPECT_LE(across, 2);
    } else {
      EXPECT_GE(across, 5);
      EXPECT_LE(down, 2);
    }
  }
}

TEST(Table, ShareOutRaisesWidthsToTheirFloorsFromTheOthersRoom) {
  struct Case {
    // A column below its floor is raised to it, and the others pay in proportion to their room
    // above their own floors. In the first case the middle one lacks 4, the others have 35 each,
    // so each gives 4 x 35/70 = 2 and ends at 38. With rooms of 2 and 20 they give 4 x 2/22 and 4
    // x 20/22.
    std::vector<double> widths, floors;
    std::optional<std::vector<double>> expected;
  };
  const Case cases[] = {
      {{40, 10, 40}, {5, 14, 5}, std::vector<double>{38, 14, 38}},
      {{40, 10, 40}, {1, 2, 3}, std::vector<double>{40, 10, 40}},
      // Only the room above a floor is given away.
      {{30, 10, 30}, {28, 14, 10}, std::vector<double>{30 - 4.0 * 2 / 22, 14, 30 - 4.0 * 20 / 22}},
      {{30, 10, 30}, {30, 14, 30}, std::nullopt},
      {{}, {}, std::vector<double>{}},
  };
  for (const Case& k : cases) {
    const std::optional<std::vector<double>> shared = graphics::shareOutWidths(k.widths, k.floors);
    // No value means that the floors cannot be met, which differs from the empty list that an
    // empty table gives.
    ASSERT_EQ(shared.has_value(), k.expected.has_value());
    if (!shared) continue;
    ASSERT_EQ(shared->size(), k.expected->size());
    for (size_t i = 0; i < shared->size(); ++i) EXPECT_NEAR((*shared)[i], (*k.expected)[i], 1e-9) << i;
  }
}

// Lines of the cell's text laid out at its laid-out size, at 4 pixels a unit.
int laidOutLines(CGraphicTable& table, wxDC& dc, int column, int row) {
  veko::P<CGraphicTable::CCell> cell = table.getCell(column, row);
  // The buffer has to be laid out before its lines are counted. This lays out the cell's own
  // buffer again, at its laid-out width in whole pixels, and not a copy.
  graphics::layoutRichText(*cell->getRichTextBuffer(), dc, int(cell->getRect().width * 4), 1000);
  int lines = 0;
  for (auto node = cell->getRichTextBuffer()->GetChildren().GetFirst(); node; node = node->GetNext())
    if (auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph))
      lines += int(paragraph->GetLines().size());
  return lines;
}

TEST(Table, ANarrowColumnWidensToItsHeaderAndWidestCellWithinTheTablesWidth) {
  wxBitmap bitmap(50, 50);
  wxMemoryDC dc(bitmap);
  CGraphicTable table;
  table.insertColumns(0, 3, 40);
  // Far too narrow for its texts on purpose; the table is now 40 + 2 + 40 = 82 wide.
  table.getColumn(1)->setExtent(2);
  table.appendRow(-1);
  table.appendRow(-1);
  table.getCell(0, 0)->setText("No.", true);
  table.getCell(1, 0)->setText("Duration", true);
  table.getCell(2, 0)->setText("Title", true);
  table.getCell(1, 1)->setText("12:34:56", false);
  table.layout(dc, 4, 4);
  // The unwrapped width is in pixels; one spare pixel is added before dividing by the 4 pixels a
  // unit.
  const double header = (graphics::unwrappedTextWidth(*table.getCell(1, 0)->getRichTextBuffer(), dc) + 1) / 4.0;
  const double cell = (graphics::unwrappedTextWidth(*table.getCell(1, 1)->getRichTextBuffer(), dc) + 1) / 4.0;
  // Makes sure the header really needs more than the column's 2, else the checks below would prove
  // nothing.
  ASSERT_GT(header, 2);
  EXPECT_GE(table.getColumn(1)->getLaidOutWidth(), std::max(header, cell) - 1e-9);
  EXPECT_EQ(laidOutLines(table, dc, 1, 0), 1);
  EXPECT_EQ(laidOutLines(table, dc, 1, 1), 1);
  // The table keeps its width; the others gave the room.
  EXPECT_NEAR(table.getLaidOutSize().x, 82, 1e-9);
  EXPECT_LT(table.getColumn(0)->getLaidOutWidth(), 40);
  // Widening changes the laid-out width; the wanted width stays 2.
  EXPECT_DOUBLE_EQ(table.getColumn(1)->getWidth(), 2);
  // Too narrow a table for every column's text: the headers still stand whole.
  table.setSize({header + 4, table.getSize().y});
  table.layout(dc, 4, 4);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(laidOutLines(table, dc, c, 0), 1) << c;
}

TEST(Table, XmlKeepsTheGridAndReadsCellsRowByRow) {
  CGraphicTable table;
  table.insertColumns(0, 2, 10);
  wxXmlNode columnsOnly(wxXML_ELEMENT_NODE, "element");
  table.writeXml(&columnsOnly, nullptr);
  EXPECT_TRUE(graphics::findXmlChild(&columnsOnly, "cols"));
  // Without rows there is nothing to write for rows or cells, so both lists are left out.
  EXPECT_FALSE(graphics::findXmlChild(&columnsOnly, "rows"));
  EXPECT_FALSE(graphics::findXmlChild(&columnsOnly, "cells"));
  // The attribute is written only for a column that has it set.
  EXPECT_FALSE(graphics::findXmlChild(&columnsOnly, "cols")->GetChildren()->HasAttribute("hidden-by-theme"));

  table.insertRows(0, 3);
  table.getCell(1, 0)->setContentId("second");
  table.getCell(0, 1)->setVerticalAlign(graphics::VerticalAlignBottom);
  table.getColumn(1)->setHiddenByTheme(true);
  wxXmlNode node(wxXML_ELEMENT_NODE, "element");
  table.writeXml(&node, nullptr);
  CGraphicTable read;
  read.readXml(&node, nullptr);
  expectGrid(read, 2, 3);
  EXPECT_EQ(read.getCell(1, 0)->getContentId(), "second");
  EXPECT_EQ(read.getCell(0, 1)->getVerticalAlign(), graphics::VerticalAlignBottom);
  EXPECT_TRUE(read.getColumn(1)->isHiddenByTheme());

  // Extra cells are dropped, missing ones made.
  wxXmlNode* cellList = graphics::findXmlChild(&node, "cells");
  // The extra cells carry a vertical alignment because a cell without one makes the reading fail,
  // as shown below.
  for (int i = 0; i < 3; ++i) graphics::writeXmlString(graphics::appendXmlChild(cellList, "cell"), "vertical-align", "top");
  read.readXml(&node, nullptr);
  expectGrid(read, 2, 3);
  wxXmlNode* first = cellList->GetChildren();
  // RemoveChild only unlinks the node, so it has to be deleted here.
  cellList->RemoveChild(first);
  delete first;
  // The first cell that remains, now without the alignment the reader demands.
  wxXmlNode* second = cellList->GetChildren();
  second->DeleteAttribute("vertical-align");
  EXPECT_THROW(read.readXml(&node, nullptr), wxutil::CWXError);
  // The failed reading has left the grid of the earlier one whole.
  expectGrid(read, 2, 3);
}

// A few bytes of empty rows and columns would make millions of cells: a
// table past the document limits is refused before a cell is made, with a
// message that says what it holds and what is allowed.
TEST(Table, ReadingRefusesTablesBeyondTheDocumentLimits) {
  // The limits are shared by the whole process, so they are kept here to be put back at the end.
  const graphics::SDocumentLimits saved = graphics::getDocumentLimits();
  graphics::SDocumentLimits small = saved;
  small.tableRows = 3;
  small.tableColumns = 2;
  graphics::setDocumentLimits(small);
  auto tableOf = [](int rows, int columns) {
    // The rows and columns are written without any cells, so the size has to be judged from the
    // counts alone.
    std::string xml = "<table><rows>";
    for (int r = 0; r < rows; ++r) xml += "<row/>";
    xml += "</rows><cols>";
    for (int c = 0; c < columns; ++c) xml += "<col width=\"10\"/>";
    return xml + "</cols></table>";
  };
  const struct {
    int rows, columns;
    const char* error;
    // Zero stands for the usual limit on cells, which leaves the limits on rows and columns to
    // decide.
    int64_t cells = 0;
  } cases[] = {
      {3, 2, "no error"},
      {4, 2, "The document holds a table of 4 rows; a table may have at most 3."},
      {3, 3, "The document holds a table of 3 columns; a table may have at most 2."},
      // Each side within its limit, the cells beyond theirs.
      {2, 2, "no error", 4},
      {3, 2, "The document holds a table of 6 cells; a table may have at most 4.", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    small.tableCells = c.cells ? c.cells : saved.tableCells;
    graphics::setDocumentLimits(small);
    wxXmlDocument xml;
    wxStringInputStream in(tableOf(c.rows, c.columns));
    ASSERT_TRUE(xml.Load(in));
    CGraphicTable table;
    // Starts as 1 x 1, so that a refused reading that had already changed the table would show,
    // and an accepted one is seen to replace it.
    table.insertColumns(0, 1, 10);
    table.insertRows(0, 1);
    std::string error = "no error";
    try {
      table.readXml(xml.GetRoot(), nullptr);
    } catch (const wxutil::CWXError& e) {
      error = e.getWxMessage().ToStdString();
    }
    EXPECT_EQ(error, c.error);
    // A refused table keeps what it had.
    if (std::string(c.error) == "no error") expectGrid(table, c.columns, c.rows);
    else expectGrid(table, 1, 1);
  }
  graphics::setDocumentLimits(saved);
}

// The table answers its width from its visible columns, and its box, its
// handles and the document's box follow that width, whatever width the
// file stored: written, read and written again the document is the same.
TEST(Table, TheBoxFollowsTheVisibleColumnsSoWriteReadWriteIsAFixedPoint) {
  wxXmlDocument xml;
  // The visible columns make 10 + 20 = 30, against the stored width of 99 and the hidden 40.
  // Around the centre at 50, 20 the box then starts at 50 - 15 = 35 and 20 - 5 = 15.
  wxStringInputStream in(R"(<project><table><center x="50" y="20"/><size width="99" height="10"/>
    <rows><row height="10"/></rows><cols><col width="10"/><col width="20"/><col width="40" visible="false"/></cols>
    <cells><cell vertical-align="top"/><cell vertical-align="top"/><cell vertical-align="top"/></cells></table></project>)");
  ASSERT_TRUE(xml.Load(in));
  graphics::registerBuiltinElements();
  veko::P<graphics::CGraphicDocument> doc = graphics::CGraphicDocument::create();
  doc->readXml(xml.GetRoot(), graphics::CBase64Resources::create().get());
  veko::P<graphics::CGraphicElement> table = doc->getElement(0);
  EXPECT_DOUBLE_EQ(table->getSize().x, 30);
  EXPECT_DOUBLE_EQ(table->getBoundingRect().width, 30);
  EXPECT_DOUBLE_EQ(table->getTopLeft().x, 35);
  EXPECT_DOUBLE_EQ(table->getRotatedHandlePoints().getBoundingRect().width, 30);
  EXPECT_DOUBLE_EQ(doc->getBoundingBox().width, 30);
  // Writes a container to text. The document takes over the root node made for it, and the table's
  // id is cut out because it would differ between two readings.
  auto written = [](graphics::CGraphicContainer& container) {
    wxXmlDocument out;
    out.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "project"));
    container.writeXml(out.GetRoot(), graphics::CBase64Resources::create().get());
    wxStringOutputStream text;
    out.Save(text);
    // Every reading makes new ids.
    wxString all = text.GetString();
    wxString unique = graphics::findXmlChild(out.GetRoot(), "table")->GetAttribute("unique");
    all.Replace("unique=\"" + unique + "\"", "");
    return all;
  };
  const wxString first = written(*doc);
  EXPECT_NE(first.find("<bounding-box x=\"35\" y=\"15\" width=\"30\" height=\"10\"/>"), wxString::npos) << first;
  wxStringInputStream again(first);
  ASSERT_TRUE(xml.Load(again));
  veko::P<graphics::CGraphicDocument> read = graphics::CGraphicDocument::create();
  read->readXml(xml.GetRoot(), graphics::CBase64Resources::create().get());
  // The second text is compared with the first one written and not with the input, whose width of
  // 99 is corrected on the way.
  EXPECT_EQ(written(*read), first);
}

TEST(Table, CloneCopiesTheGrid) {
  CGraphicTable table;
  table.insertColumns(0, 2, 12);
  table.insertRows(0, 2);
  table.getCell(1, 1)->setText("cell", true);
  table.getColumn(0)->setName("Artist");
  auto copy = table.clone();
  // The clone comes back as a general element; the cast gives null if it is not a table.
  auto* other = dynamic_cast<CGraphicTable*>(copy.get());
  ASSERT_NE(other, nullptr);
  expectGrid(*other, 2, 2);
  EXPECT_EQ(other->getColumn(0)->getName(), "Artist");
  ASSERT_FALSE(other->getCell(1, 1)->hasNoText());
  // The text is copied into a buffer of its own, so an edit in one table does not show in the
  // other.
  EXPECT_NE(other->getCell(1, 1)->getRichTextBuffer(), table.getCell(1, 1)->getRichTextBuffer());
  EXPECT_EQ(other->getCell(1, 1)->getRichTextBuffer()->GetText(), "cell");
  // A cell without text stays without text in the copy.
  EXPECT_TRUE(other->getCell(0, 0)->hasNoText());
}

// A filled table keeps asking for a double click; the element's own hint wins.
TEST(Table, TheEditHintIsTheElementsOwnElseTheTablesText) {
  CGraphicTable empty, filled, hinted;
  filled.insertColumns(0, 1, 20);
  filled.appendRow(5);
  hinted.insertColumns(0, 1, 20);
  hinted.setEditHint("Pick a track list");
  EXPECT_EQ(empty.getEditHint(), "Double click to edit table");
  EXPECT_EQ(filled.getEditHint(), "Double click to edit table");
  EXPECT_EQ(hinted.getEditHint(), "Pick a track list");
}

} // namespace
