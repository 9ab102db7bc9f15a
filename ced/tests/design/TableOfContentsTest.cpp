/*
 * Checks the table that createTableOfContents() builds: a bold header row above one row of content
 * fields. One shared check, driven by the Columns array, runs on a fresh table and on its clone.
 * The last test changes a cell, writes the table to XML and reads it into an element made by the
 * factory, to show that both the class and the cells survive.
 */
#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include "ced/design/TableOfContents.h"
#include "graphics/stores/CBase64Resources.h"
#include "wizardwidgets/WidgetTestSupport.h"
#include "graphics/model/GraphicElementFactory.h"
#include "wxutil/Bitmaps.h"

namespace {

using graphics::CGraphicTable;

std::string s(const wxString& text) { return text.utf8_string(); }

// "(none)" keeps a cell without a text buffer apart from a cell whose text is empty.
std::string textOf(const veko::P<CGraphicTable::CCell>& cell) {
  return cell->getRichTextBuffer() ? s(cell->getRichTextBuffer()->GetText()) : "(none)";
}

// Looks only at the style at position 0. A cell without a buffer counts as not bold, so the text
// has to be checked separately.
bool isBold(const veko::P<CGraphicTable::CCell>& cell) {
  wxRichTextBuffer* buffer = cell->getRichTextBuffer();
  if (!buffer) return false;
  wxRichTextAttr style;
  buffer->GetStyle(0, style);
  return style.HasFontWeight() && style.GetFontWeight() == wxFONTWEIGHT_BOLD;
}

// The id is expected in three places: as the column's name, and as both the text and the content
// id of the cell in row 1. The width is the value before DPI scaling.
struct SColumn {
  const char* id;
  const char* header;
  int width;
};

const SColumn Columns[] = {{"$item-index", "_(No.)", 10},         {"$item-title", "_(Title)", 50},
                           {"$item-performer", "_(Performer)", 50}, {"$item-filename", "_(File)", 50},
                           {"$item-duration", "_(Duration)", 20},   {"$item-size", "_(Size)", 20}};

void expectTemplate(CGraphicTable& table) {
  // The counts are asserted first because a failed ASSERT leaves this function, which keeps the
  // loop from reaching cells that do not exist. The calling test still goes on.
  ASSERT_EQ(6, table.getColumnCount());
  ASSERT_EQ(2, table.getRowCount());
  EXPECT_EQ("$items", s(table.getContentId()));
  // The table and its second row share one content id, while the header row has none.
  EXPECT_EQ("$items", s(table.getRow(1)->getContentId()));
  EXPECT_EQ("", s(table.getRow(0)->getContentId()));
  for (int c = 0; c < 6; ++c) {
    SCOPED_TRACE(Columns[c].id);
    EXPECT_EQ(Columns[c].id, s(table.getColumn(c)->getName()));
    EXPECT_DOUBLE_EQ(wxutil::scaleByDpi(Columns[c].width), table.getColumn(c)->getWidth());
    // getCell() takes the column first, then the row. The header is compared with its _( ) wrapper
    // as literal text.
    EXPECT_EQ(Columns[c].header, textOf(table.getCell(c, 0)));
    EXPECT_TRUE(isBold(table.getCell(c, 0)));
    EXPECT_EQ("", s(table.getCell(c, 0)->getContentId()));
    EXPECT_EQ(Columns[c].id, textOf(table.getCell(c, 1)));
    EXPECT_FALSE(isBold(table.getCell(c, 1)));
    EXPECT_EQ(Columns[c].id, s(table.getCell(c, 1)->getContentId()));
  }
}

TEST(TableOfContents, StartsAsAHeaderAndOneRowOfContentFields) {
  veko::P<ced::CGraphicTableContent> table = ced::createTableOfContents();
  EXPECT_EQ("table-content", s(table->getTypeName()));
  expectTemplate(*table);
}

TEST(TableOfContents, ACloneKeepsItsKindAndCells) {
  veko::P<ced::CGraphicTableContent> table = ced::createTableOfContents();
  veko::P<graphics::CGraphicElement> copy = table->clone();
  ASSERT_TRUE(copy);
  EXPECT_EQ("table-content", s(copy->getTypeName()));
  // clone() returns the base type, so the cast proves that the copy is of the derived class and
  // not just a plain table.
  auto* asTable = dynamic_cast<ced::CGraphicTableContent*>(copy.get());
  ASSERT_NE(asTable, nullptr);
  expectTemplate(*asTable);
}

TEST(TableOfContents, ReadsBackAsItsOwnKindWithTheStoredCells) {
  widgettest::startApplication("ced-design");
  veko::P<ced::CGraphicTableContent> table = ced::createTableOfContents();
  // Replaces the header "_(Title)" before writing. Without a change, a reader that ignored the XML
  // and rebuilt the template would pass too.
  table->getCell(1, 0)->setText("Song", true);
  wxXmlNode node(wxXML_ELEMENT_NODE, "element");
  veko::P<graphics::CBase64Resources> store = graphics::CBase64Resources::create();
  table->writeXml(&node, store.get());
  // The factory gets only the type name, so this also proves that the name is registered.
  veko::P<graphics::CGraphicElement> read = graphics::createElement("table-content");
  ASSERT_TRUE(read);
  read->readXml(&node, store.get());
  auto* back = dynamic_cast<ced::CGraphicTableContent*>(read.get());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(6, back->getColumnCount());
  ASSERT_EQ(2, back->getRowCount());
  EXPECT_EQ("Song", textOf(back->getCell(1, 0)));
  // The last column of the last row shows that reading did not stop early.
  EXPECT_EQ("$item-size", s(back->getCell(5, 1)->getContentId()));
}

} // namespace
