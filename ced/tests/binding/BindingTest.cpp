/*
 * Checks how the item binder fills a cover item: entry values go into tables, texts and images,
 * "_(...)" markers are translated, and the elements of a design are laid into an item. Small
 * helpers build contents, tables and elements with easily told texts and sizes; each test runs the
 * binder on them and compares the result, often flattened to a list of strings. The binder works
 * on the objects in place, so the tests read the same table, item or document they passed in. The
 * skin provider and the installed binder outlive a single test, so a test that sets one puts it
 * back to null.
 */
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/richtext/richtextbuffer.h>

#include <map>
#include <string>
#include <vector>

#include "ced/binding/CItemBinder.h"
#include "ced/content/CContent.h"
#include "ced/content/CGraphicTableContent.h"
#include "ced/document/CItem.h"
#include "ced/document/CTheme.h"
#include "ced/format/CSheetItemFormat.h"
#include "ced/format/ItemTypes.h"
#include "ced/skin/CSkinManager.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/elements/text/CGraphicText.h"
#include "skin/CBaseSkinProvider.h"
#include "support/SkinFolder.h"
#include "support/WxTestSupport.h"
#include "veko/base/Cast.h"

namespace {

// The variable is never read; its initialiser registers the environment before the tests start,
// and GoogleTest then owns and deletes the object. Fonts, bitmaps and rich text buffers used below
// need wxWidgets to be up by the time a test body runs.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

using graphics::CGraphicTable;
using veko::P;

P<ced::CItemBinder> binder() {
  // An unknown key returns false and leaves the output untouched, which is how the binder learns
  // that a translation is missing. The value of "Wrap" is itself a marker, so a binder that
  // searched its own output again would turn it into "Hallo".
  return ced::createItemBinder([](const wxString& key, wxString& out) {
    static const std::map<wxString, wxString> words{{"Hello", "Hallo"}, {"Wrap", "_(Hello)"}};
    auto found = words.find(key);
    if (found == words.end()) return false;
    out = found->second;
    return true;
  });
}

// Titles count from 1 while getItem counts from 0, so getItem(1) is the entry titled "E2". With
// zero entries the content is valid but has none.
P<ced::CContent> contentOf(int entries, ced::ContentType type = ced::ContentAudio) {
  P<ced::CContent> content = ced::CContent::create();
  content->setType(type);
  for (int i = 1; i <= entries; ++i) {
    auto entry = veko::makeP<ced::CContentItem>();
    entry->setTitle(wxString::Format("E%d", i));
    content->addItem(entry.get());
  }
  return content;
}

// A missing buffer reads "(none)" and an empty one reads "", so an expected row such as "@2" also
// demands that the cell has a buffer.
std::string textOf(const wxRichTextBuffer* buffer) { return buffer ? buffer->GetText().utf8_string() : "(none)"; }

// Rows given as "H" (a plain header or footer cell with that text) or
// "$items" (an entry row showing the entry's title); row heights 1, 2, ...
// tell the template rows apart.
P<ced::CGraphicTableContent> tableOf(const std::vector<std::string>& rows) {
  P<ced::CGraphicTableContent> table = ced::createGraphicTableContent();
  table->setContentId("$items");
  table->setDimensions(1, int(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    P<CGraphicTable::CRow> row = table->getRow(int(r));
    // Heights are whole numbers from 1 up, so rowsOf can cut them to int without loss, and a
    // repeated row still shows which template row it was copied from.
    row->setExtent(double(r + 1));
    P<CGraphicTable::CCell> cell = table->getCell(0, int(r));
    if (rows[r] == "$items") {
      row->setContentId("$items");
      cell->setContentId("$item-title");
    } else {
      cell->setText(rows[r], false);
    }
  }
  return table;
}

// "text@template row height" per row.
std::vector<std::string> rowsOf(const CGraphicTable& table) {
  // Only column 0 is read, which is the one column tableOf makes.
  std::vector<std::string> out;
  for (int r = 0; r < table.getRowCount(); ++r)
    out.push_back(textOf(table.getCell(0, r)->getRichTextBuffer()) + "@" +
                  std::to_string(int(table.getRow(r)->getHeight())));
  return out;
}

// With template rows of height 1, 2 and 3 and three entries, the row of height 2 is repeated,
// giving E1@2, E2@2, E3@2 before the footer. With two entry rows and five entries, E1 takes the
// first and the second serves E2 to E5. Entry rows left over are removed, but no expected table
// falls below two rows: "head" and one entry row with no entries keep the empty "@2", while a
// third row goes.
TEST(CedBinding, ContentTablesRepeatTheirLastEntryRow) {
  struct Case {
    std::vector<std::string> rows;
    int entries;
    std::vector<std::string> expected;
  } cases[] = {
      {{"head", "$items", "foot"}, 3, {"head@1", "E1@2", "E2@2", "E3@2", "foot@3"}},
      {{"head", "$items", "foot"}, 0, {"head@1", "foot@3"}},
      {{"head", "$items"}, 0, {"head@1", "@2"}},
      {{"head", "$items", "$items"}, 1, {"head@1", "E1@2"}},
      {{"head", "$items", "$items"}, 5, {"head@1", "E1@2", "E2@3", "E3@3", "E4@3", "E5@3"}},
      {{"$items", "$items"}, 1, {"E1@1", "@2"}},
  };
  for (const Case& c : cases) {
    P<ced::CGraphicTableContent> table = tableOf(c.rows);
    P<ced::CContent> content = contentOf(c.entries);
    binder()->bindElement(*table, *content);
    EXPECT_EQ(rowsOf(*table), c.expected) << c.rows.size() << " rows, " << c.entries << " entries";
    // A second run starts from the filled rows and must not grow them.
    if (c.entries == 3) {
      binder()->bindElement(*table, *content);
      EXPECT_EQ(rowsOf(*table), c.expected) << "second run";
    }
  }
}

TEST(CedBinding, OnlyContentTablesAndExpressionsAreBound) {
  // The plain table carries the same content ids as a content table but is of the base class, so
  // its type alone must keep it from being bound. The return value of bindElement tells whether
  // the element was filled.
  auto plain = veko::makeP<CGraphicTable>();
  plain->setDimensions(1, 1);
  plain->getRow(0)->setContentId("$items");
  plain->getCell(0, 0)->setContentId("$item-title");
  plain->setContentId("$items");
  P<ced::CContent> content = contentOf(2);
  EXPECT_FALSE(binder()->bindElement(*plain, *content));
  EXPECT_EQ(plain->getRowCount(), 1);

  auto title = veko::makeP<graphics::CGraphicText>();
  title->setText("old", true);
  title->setContentId("$title");
  content->setTitle("Holiday");
  EXPECT_TRUE(binder()->bindElement(*title, *content));
  EXPECT_EQ(textOf(title->getRichTextBuffer()), "Holiday");
  // The template's style stays with the new text.
  wxRichTextAttr style;
  title->getRichTextBuffer()->GetStyle(0, style);
  EXPECT_EQ(style.GetFontWeight(), wxFONTWEIGHT_BOLD);

  auto fixed = veko::makeP<graphics::CGraphicText>();
  fixed->setText("fixed", false);
  // Without the leading "$" the id is no expression, so the text stays although the content has a
  // title.
  fixed->setContentId("title");
  EXPECT_FALSE(binder()->bindElement(*fixed, *content));
  EXPECT_EQ(textOf(fixed->getRichTextBuffer()), "fixed");

  // A bound text the user edited keeps the user's words.
  title->setText("EDITED TEXT", false);
  title->setModified(true);
  content->setTitle("Later Title");
  EXPECT_FALSE(binder()->bindElement(*title, *content));
  EXPECT_EQ(textOf(title->getRichTextBuffer()), "EDITED TEXT");
}

// A host skin whose text colour is a dark red.
class CRedTextSkin : public common::skin::CBaseSkinProvider {
public:
  using CBaseSkinProvider::CBaseSkinProvider;
  // Only colour id 0 is offered. The value holds red in its lowest byte, so 0x00000090 must come
  // out as wxColour(0x90, 0, 0).
  bool hasColour(int32_t id) override { return id == 0; }
  uint32_t getColour(int32_t) override { return 0x00000090u; }
};

// A cell or text without a buffer of its own takes the cover editor's
// "Normal" style, in the host skin's text colour, as the embedded editor
// shows it.
TEST(CedBinding, ACellWithoutTextTakesTheHostSkinsTextColour) {
  skintest::CSkinFolder host;
  veko::P<ced::CSkinManager> skin = ced::CSkinManager::getInstance();
  auto provider = veko::makeP<CRedTextSkin>(*host.uri());
  skin->setSkinProvider(provider.get());
  P<ced::CGraphicTableContent> table = tableOf({"head", "$items"});
  P<ced::CContent> content = contentOf(1);
  binder()->bindElement(*table, *content);
  // Cleared before the first ASSERT, which would leave the test on failure and let the red skin
  // reach later tests. The colour is read after this, so it must have been stored in the cell's
  // buffer during binding.
  skin->setSkinProvider(nullptr);
  ASSERT_EQ(rowsOf(*table), (std::vector<std::string>{"head@1", "E1@2"}));
  wxRichTextAttr style;
  ASSERT_TRUE(table->getCell(0, 1)->getRichTextBuffer()->GetStyle(0, style));
  EXPECT_EQ(style.GetTextColour(), wxColour(0x90, 0, 0));
}

// Only the entries at index 1 and 3 have pictures. The first image takes the wide one, the second
// the tall one, and the third finds none left and keeps its own 5 by 5 bitmap. The square 40 by 40
// elements take on the proportions of their new picture, 2 to 1 and 1 to 2.
TEST(CedBinding, ThumbnailImagesTakeTheEntriesWithPicturesInTurn) {
  P<ced::CContent> content = contentOf(4);
  wxBitmap wide(20, 10), tall(10, 20);
  content->getItem(1)->setThumbnail(&wide);
  content->getItem(3)->setThumbnail(&tall);
  P<ced::CItem> item = ced::createItem();
  std::vector<P<graphics::CGraphicImage>> images;
  for (int i = 0; i < 3; ++i) {
    auto image = veko::makeP<graphics::CGraphicImage>();
    image->setContentId("$ITEM-THUMB");
    image->setBitmap(wxBitmap(5, 5));
    image->setSize({40, 40});
    item->getDocument()->addElement(image.get());
    images.push_back(image);
  }
  binder()->bindContent(*item, content.get());
  EXPECT_EQ(images[0]->getBitmap()->GetSize(), wxSize(20, 10));
  EXPECT_EQ(images[1]->getBitmap()->GetSize(), wxSize(10, 20));
  EXPECT_EQ(images[2]->getBitmap()->GetSize(), wxSize(5, 5));
  EXPECT_DOUBLE_EQ(images[0]->getSize().x / images[0]->getSize().y, 2.0);
  EXPECT_DOUBLE_EQ(images[1]->getSize().y / images[1]->getSize().x, 2.0);
  // Every run starts from the first entry again.
  binder()->bindContent(*item, content.get());
  EXPECT_EQ(images[0]->getBitmap()->GetSize(), wxSize(20, 10));
}

// Column 0 shows the performer and is visible for audio only. Column 1 is hidden by the theme and
// column 2 was switched off, and no content type may bring them back; column 3 has no content id
// and stays visible.
TEST(CedBinding, EntryColumnsFollowTheContentType) {
  P<ced::CGraphicTableContent> table = ced::createGraphicTableContent();
  table->setDimensions(4, 1);
  table->getColumn(3)->setName("Duration");
  table->getColumn(0)->setContentId("$item-performer");
  table->getColumn(1)->setContentId("$item-title");
  table->getColumn(1)->setHiddenByTheme(true);
  table->getColumn(2)->setName("Title");
  table->getColumn(2)->setVisible(false);
  for (int c = 0; c < 4; ++c) table->getColumn(c)->setExtent(20);
  table->getRow(0)->setExtent(20);
  table->setTopLeft(12, 7);
  // Taken before the first adaption, so every type is held to the same box: hiding the performer
  // column must neither move nor resize the table.
  const graphics::CPointD size = table->getSize();
  P<ced::CItem> item = ced::createItem();
  item->getDocument()->addElement(table.get());
  for (ced::ContentType type : {ced::ContentAudio, ced::ContentData, ced::ContentVideo, ced::ContentBackup}) {
    binder()->adaptTableColumns(*item, contentOf(1, type).get());
    EXPECT_EQ(table->getColumn(0)->isVisible(), type == ced::ContentAudio) << type;
    EXPECT_FALSE(table->getColumn(1)->isVisible()) << type;
    EXPECT_FALSE(table->getColumn(2)->isVisible()) << type;
    EXPECT_TRUE(table->getColumn(3)->isVisible()) << type;
    EXPECT_DOUBLE_EQ(table->getTopLeft().x, 12);
    EXPECT_DOUBLE_EQ(table->getTopLeft().y, 7);
    EXPECT_DOUBLE_EQ(table->getSize().x, size.x);
    EXPECT_DOUBLE_EQ(table->getSize().y, size.y);
  }
}

// A marker left open replaces the whole text with the error message only when nothing was
// translated before it; after a translated marker the open one stays as it stands. A ")" ahead of
// the marker does not close it. An unknown key puts its message in place of the marker alone, so
// the "!" after "_(Bye)" survives.
TEST(CedBinding, MarkersAreReplacedInOnePassFromLeftToRight) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"_(Hello) _(Hello)", "Hallo Hallo"},
      {"_(Hello", "Error Translation.. missing ) in text"},
      {"x) _(Hello)", "x) Hallo"},
      {"a _(Hello) b _(open", "a Hallo b _(open"},
      {"_(Bye)!", "Missing translation: Bye!"},
      {"no marker", "no marker"},
      // An inserted translation is never searched again.
      {"_(Wrap) _(Hello)", "_(Hello) Hallo"},
  };
  for (const Case& c : cases) EXPECT_EQ(binder()->translateText(c.text).utf8_string(), c.expected) << c.text;
}

// A picture among a paragraph's pieces and a table among the paragraphs are
// passed over; the text around them is translated.
TEST(CedBinding, TranslationPassesOverPicturesAndTablesInAText) {
  wxRichTextBuffer buffer;
  auto* paragraph = new wxRichTextParagraph(&buffer);
  paragraph->AppendChild(new wxRichTextPlainText("_(Hello) ", paragraph));
  paragraph->AppendChild(new wxRichTextImage(wxImage(2, 2, true), paragraph));
  paragraph->AppendChild(new wxRichTextPlainText(" world", paragraph));
  buffer.AppendChild(paragraph);
  auto* table = new wxRichTextTable(&buffer);
  table->CreateTable(1, 1);
  buffer.AppendChild(table);
  // The children were appended directly, so their ranges must be computed before GetText can
  // collect the text by position.
  buffer.UpdateRanges();
  ASSERT_TRUE(buffer.GetText().StartsWith("_(Hello) ")) << buffer.GetText();
  auto text = veko::makeP<graphics::CGraphicText>();
  text->setRichTextBuffer(&buffer);
  P<ced::CItem> item = ced::createItem();
  item->getDocument()->addElement(text.get());
  binder()->translateDocument(*item);
  const wxString translated = text->getRichTextBuffer()->GetText();
  EXPECT_TRUE(translated.StartsWith("Hallo ")) << translated;
  EXPECT_TRUE(translated.Contains(" world")) << translated;
}

// A text that changed takes its translated words as its name, replacing "before"; one without a
// marker keeps the name it had. Unlike content binding, translation also reaches the cells of a
// plain table.
TEST(CedBinding, TranslatedTextsAndCellsAreRelaidAndNamed) {
  P<ced::CItem> item = ced::createItem();
  auto text = veko::makeP<graphics::CGraphicText>();
  text->setText("_(Hello) world", false);
  text->setName("before");
  auto untouched = veko::makeP<graphics::CGraphicText>();
  untouched->setText("plain", false);
  untouched->setName("plain name");
  auto table = veko::makeP<CGraphicTable>();
  table->setDimensions(2, 1);
  table->getCell(0, 0)->setText("_(Hello)", false);
  table->getCell(1, 0)->setText("as is", false);
  for (auto* element : std::vector<graphics::CGraphicElement*>{text.get(), untouched.get(), table.get()})
    item->getDocument()->addElement(element);
  binder()->translateDocument(*item);
  EXPECT_EQ(textOf(text->getRichTextBuffer()), "Hallo world");
  EXPECT_EQ(text->getName(), "Hallo world");
  EXPECT_EQ(untouched->getName(), "plain name");
  EXPECT_EQ(textOf(table->getCell(0, 0)->getRichTextBuffer()), "Hallo");
  EXPECT_EQ(textOf(table->getCell(1, 0)->getRichTextBuffer()), "as is");
}

// A designed item of the type with the format's width and height.
template <class Item> P<Item> itemOf(P<Item> item, double width, double height) {
  P<ced::CSheetItemFormat> format = ced::CSheetItemFormat::NewInstance(ced::ItemTypeDisc);
  format->setWidth(width);
  format->setHeight(height);
  // With no overlap the expected positions follow from width and height alone.
  format->setBackgroundOverlap(0);
  item->setFormat(format.get());
  return item;
}

// Every element starts as a 20 by 10 box at (10, 10), the base of the numbers expected after
// scaling. An empty tag adds none.
P<graphics::CGraphicText> textElement(const wxString& text, const wxString& tag, bool modified,
                                      const wxString& contentId = wxString()) {
  auto element = veko::makeP<graphics::CGraphicText>();
  element->setText(text, false);
  element->setSize({20, 10});
  element->setTopLeft(10, 10);
  if (!tag.empty()) element->addTag(tag);
  element->setModified(modified);
  element->setContentId(contentId);
  return element;
}

std::vector<std::string> textsOf(graphics::CGraphicContainer& document) {
  std::vector<std::string> out;
  for (int i = 0; i < document.getElementCount(); ++i) {
    auto* text = veko::castTo<graphics::CGraphicText>(document.getElement(i).get());
    // An element that is no text makes the cast null and is listed as "(picture)", so the list
    // keeps the document's order and length.
    out.push_back(text ? textOf(text->getRichTextBuffer()) : "(picture)");
  }
  return out;
}

// The untagged picture and the modified "mine" survive. The unmodified theme text goes, as do the
// background element and the edited field, whose "$title" id binds it to the content. New elements
// come first, so the kept ones follow in their old order. The width grows from 100 to 200, so x
// goes from 10 to 20 and the width from 20 to 40, while the equal heights leave y alone. The made
// element is unmodified although its template was marked modified.
TEST(CedBinding, ANewDesignKeepsTheUsersElementsAndScalesToTheItem) {
  P<ced::CItem> item = itemOf(ced::createItem(), 200, 50);
  P<graphics::CGraphicDocument> document = item->getDocument();
  auto picture = veko::makeP<graphics::CGraphicImage>();
  picture->setBitmap(wxBitmap(4, 4));
  document->addElement(picture.get());
  document->addElement(textElement("old design", "theme", false).get());
  document->addElement(textElement("mine", "theme", true).get());
  document->addElement(textElement("edited field", "theme", true, "$title").get());
  document->addElement(textElement("backdrop", "background", false).get());

  P<ced::CThemeItem> design = itemOf(ced::createThemeItem(), 100, 50);
  design->getDocument()->addElement(textElement("_(Hello) design", "", true).get());
  P<ced::CContent> content = contentOf(0);
  ASSERT_TRUE(binder()->applyDesign(*item, *design, content.get()));

  EXPECT_EQ(textsOf(*document), (std::vector<std::string>{"Hallo design", "(picture)", "mine"}));
  P<graphics::CGraphicElement> made = document->getElement(0);
  EXPECT_TRUE(made->isTagSet("theme"));
  EXPECT_FALSE(made->isModified());
  EXPECT_DOUBLE_EQ(made->getTopLeft().x, 20);
  EXPECT_DOUBLE_EQ(made->getSize().x, 40);
  EXPECT_DOUBLE_EQ(made->getTopLeft().y, 10);
  EXPECT_DOUBLE_EQ(made->getSize().y, 10);
  P<graphics::CGraphicElement> kept = document->getElement(2);
  EXPECT_FALSE(kept->isTagSet("theme"));
  EXPECT_FALSE(kept->isModified());
  // The design item's own document is left as it was.
  EXPECT_EQ(textsOf(*design->getDocument()), (std::vector<std::string>{"_(Hello) design"}));

  // The kept text is the user's now: the next design keeps it again.
  ASSERT_TRUE(binder()->applyDesign(*item, *design, content.get()));
  EXPECT_EQ(textsOf(*document), (std::vector<std::string>{"Hallo design", "(picture)", "mine"}));
}

TEST(CedBinding, AHotspotTagPlacesAnElementInThatAreaOfTheItem) {
  // Folded booklets: the back and the front are areas of their own.
  auto booklet = [](auto item, double width, double fold) {
    // The fold width is where the front begins: at 150 of 200 in the item and at 50 of 100 in the
    // design, which leaves a front of 50 in both.
    P<ced::CSheetItemFormat> format = ced::CSheetItemFormat::NewInstance(ced::ItemTypeBooklet);
    format->setWidth(width);
    format->setHeight(50);
    format->setWidthFold(fold);
    format->setFolded(true);
    format->setBackgroundOverlap(0);
    item->setFormat(format.get());
    return item;
  };
  P<ced::CItem> item = booklet(ced::createItem(), 200, 150);
  P<ced::CThemeItem> design = booklet(ced::createThemeItem(), 100, 50);
  design->getDocument()->addElement(textElement("front text", "front", false).get());
  // At 60 the text lies 10 inside the design's front, so it lands at 150 + 10 = 160 with its width
  // of 20. The untagged text is scaled over the whole item instead, from 10 to 20 and from 20 to
  // 40 wide.
  design->getDocument()->getElement(0)->setTopLeft(60, 10);
  design->getDocument()->addElement(textElement("free text", "", false).get());
  ASSERT_TRUE(binder()->applyDesign(*item, *design, contentOf(0).get()));
  P<graphics::CGraphicDocument> document = item->getDocument();
  ASSERT_EQ(textsOf(*document), (std::vector<std::string>{"front text", "free text"}));
  // The fronts are equally wide: moved, not stretched.
  EXPECT_DOUBLE_EQ(document->getElement(0)->getTopLeft().x, 160);
  EXPECT_DOUBLE_EQ(document->getElement(0)->getSize().x, 20);
  EXPECT_DOUBLE_EQ(document->getElement(1)->getTopLeft().x, 20);
  EXPECT_DOUBLE_EQ(document->getElement(1)->getSize().x, 40);
}

TEST(CedBinding, TheInstalledBinderServesTheItemsOwnCalls) {
  P<ced::CItem> item = itemOf(ced::createItem(), 100, 50);
  P<ced::CThemeItem> design = itemOf(ced::createThemeItem(), 100, 50);
  design->getDocument()->addElement(textElement("x", "", false, "$title").get());
  P<ced::CTheme> theme = ced::createTheme();
  P<ced::CContent> content = contentOf(0);
  content->setTitle("Holiday");
  // Without an installed binder applyTheme must leave the item untouched, with neither theme nor
  // elements. Clearing it first makes this hold whatever ran before.
  ced::setItemBinder(nullptr);
  item->applyTheme(theme.get(), design.get(), content.get());
  EXPECT_FALSE(item->getTheme());
  EXPECT_EQ(item->getDocument()->getElementCount(), 0);

  ced::installItemBinder();
  item->applyTheme(theme.get(), design.get(), content.get());
  EXPECT_EQ(item->getTheme().get(), theme.get());
  EXPECT_EQ(textsOf(*item->getDocument()), (std::vector<std::string>{"Holiday"}));
  content->setTitle("Summer");
  EXPECT_TRUE(item->bindContent(content.get()));
  EXPECT_EQ(textsOf(*item->getDocument()), (std::vector<std::string>{"Summer"}));
  // A template brings in a design without a theme, so the theme set earlier is dropped.
  item->applyTemplate(design.get(), content.get());
  EXPECT_FALSE(item->getTheme());
  ced::setItemBinder(nullptr);
}

} // namespace
