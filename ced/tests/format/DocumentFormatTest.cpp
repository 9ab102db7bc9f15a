/*
 * Checks document formats, their sheets and the items on them: reading and writing XML, copying,
 * lookups and the preview drawing. Reading tests parse a literal element through Parsed and pass
 * its root to a read method; writing tests let written() supply an empty element and compare the
 * attributes that arrive on it. A new format already holds one sheet, so the tests use getSheet(0)
 * without adding one. The source of area pictures is static and shared by all formats, so the test
 * that sets it must clear it before it ends.
 */
#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "FormatTestSupport.h"
#include "ced/format/CDocumentFormat.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/model/CGraphicContainer.h"
#include "support/WxTestSupport.h"

namespace {

using ced::CDocumentFormat;
using ced::CSheetFormat;
using ced::CSheetItemFormat;

// Parses one element; the document keeps it alive.
struct Parsed {
  // A literal that does not parse is reported here but does not stop the test, because gtest's
  // fatal ASSERT macros cannot be used in a constructor.
  explicit Parsed(const char* xml) {
    wxStringInputStream in(wxString::FromUTF8(xml));
    EXPECT_TRUE(document.Load(in));
  }
  const wxXmlNode* root() const { return document.GetRoot(); }
  wxXmlDocument document;
};

// Hands the callback an empty element and gives the filled one to the caller, who owns it together
// with its children. The name "element" does not matter to the checks: a sheet written into such a
// node is read back from it further down.
std::unique_ptr<wxXmlNode> written(const std::function<void(wxXmlNode*)>& write) {
  auto node = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "element");
  write(node.get());
  return node;
}

// Words are matched without regard to case, and writing uses the lower-case form, so "DISC" reads
// as 2 and is written as "disc". A word that is not known, such as "cd", reads as 0 and is
// therefore written as "paper".
TEST(CedDocumentFormat, MediaTypeWordsReadAndWrite) {
  struct Case {
    const char* word;
    int value;
    const char* writtenWord;
  } cases[] = {{"DISC", 2, "disc"}, {"cd", 0, "paper"}, {"LightScribe", 3, "lightscribe"}, {"label", 1, "label"}};
  for (const auto& c : cases) {
    Parsed xml((std::string("<format id=\"x\" media-type=\"") + c.word + "\"/>").c_str());
    auto format = CDocumentFormat::create();
    // The value starts at 1 so that the "cd" row proves something: an unknown word resets the type
    // to 0 and does not leave the former value in place.
    format->setMediaType(1);
    format->readXml(xml.root());
    EXPECT_EQ(format->getMediaType(), c.value) << c.word;
    // A format element without children has no sheets.
    EXPECT_EQ(format->getSheetCount(), 0);
    auto node = written([&](wxXmlNode* n) { format->writeXml(n); });
    EXPECT_EQ(formattest::attribute(node.get(), "media-type"), c.writtenWord);
  }
}

// Only the word "true", in any case, sets a flag; "1" reads as false.
TEST(CedDocumentFormat, FlagsReadOnlyTrueAndWriteOnlyWhenSet) {
  Parsed xml(R"(<format id="x" default="True" standard="1"><sheet/></format>)");
  auto format = CDocumentFormat::create();
  format->readXml(xml.root());
  EXPECT_TRUE(format->isDefault());
  EXPECT_FALSE(format->isStandard());
  // Temporary and system describe the format in the running program and are not stored, so neither
  // may show up among the written names. The media type is written although the element that was
  // read had none.
  format->setTemporary(true);
  format->setSystem(true);
  auto node = written([&](wxXmlNode* n) { format->writeXml(n); });
  EXPECT_EQ(formattest::attributeNames(node.get()), "id,media-type,default");
}

// The names are compared as one joined string, so a change in the order fails as surely as a
// missing attribute.
TEST(CedDocumentFormat, AttributesAreWrittenInOrder) {
  auto format = CDocumentFormat::create();
  format->setId("id");
  format->setName("name");
  format->setDefault(true);
  format->setStandard(true);
  format->setVendor("Acme");
  format->setPrinterName("Printer");
  auto node = written([&](wxXmlNode* n) { format->writeXml(n); });
  EXPECT_EQ(formattest::attributeNames(node.get()), "id,name,media-type,default,standard,vendor,printer-name");
  ASSERT_NE(node->GetChildren(), nullptr);
  // A sheet writes these four attributes even when none of them was set.
  EXPECT_EQ(formattest::attributeNames(node->GetChildren()), "orientation,wx-format,width,height");
}

// The display name is the vendor, the name and then a note in brackets, with parts that are empty
// left out. The temporary note ends in a space, which the expected text includes.
TEST(CedDocumentFormat, DisplayNames) {
  auto format = CDocumentFormat::create();
  format->setVendor("Acme");
  format->setName("Label");
  format->setTemporary(true);
  EXPECT_EQ(format->getDisplayName(), "Acme Label (Temporary) ");
  auto disc = CDocumentFormat::create();
  disc->setName("Disc");
  disc->setMediaType(2);
  EXPECT_EQ(disc->getDisplayName(), "Disc (Print direct on CD)");
  disc->setMediaType(3);
  // In a name with percent signs the signs are dropped, the underscore becomes a space and each
  // word gets a capital, so "%a4_sheet %labels" shows as "A4 Sheet Labels".
  disc->setName("%a4_sheet %labels");
  EXPECT_EQ(disc->getDisplayName(), "A4 Sheet Labels (Print with LightScribe)");
}

// The unit decides the number of decimals: one for cm, two for mm, three for inches. For A4 in
// inches, 210 / 25.4 = 8.2677 is shown as 8.268 and 297 / 25.4 = 11.6929 as 11.693.
TEST(CedDocumentFormat, SizeTextRoundsToTheUnitsPrecision) {
  auto format = CDocumentFormat::create();
  format->getSheet(0)->setWidth(210);
  format->getSheet(0)->setHeight(297);
  const std::string text = format->getSizeText().utf8_string();
  // Whichever unit the locale measures in, never six decimals.
  EXPECT_TRUE(text == "21.0 cm x 29.7 cm" || text == "210.00 mm x 297.00 mm" || text == "8.268 in x 11.693 in")
      << text;
}

TEST(CedDocumentFormat, ItemQueriesWalkSheetsInOrder) {
  auto format = CDocumentFormat::create();
  format->setSheetCount(2);
  // The sheet keeps the very object it is given and not a copy, which is why the queries below can
  // be checked by comparing pointers.
  auto plainFront = format->getSheet(0)->addItem(CSheetItemFormat::NewInstance(3).get());
  auto foldedFront = CSheetItemFormat::NewInstance(3);
  foldedFront->setFolded(true);
  format->getSheet(1)->addItem(foldedFront.get());
  format->getSheet(1)->addItem(CSheetItemFormat::NewInstance(4).get());

  // With the fold state given, the search passes the plain item on the first sheet and finds the
  // folded one on the second. The search by type alone stops at the first sheet's item.
  EXPECT_EQ(format->findItem(3, true).get(), foldedFront.get());
  EXPECT_EQ(format->findItemByType(3).get(), plainFront.get());
  // An empty request is met by any format. The two lists run in parallel: type 3 must be there
  // folded and type 4 unfolded, and since the only item of type 4 is unfolded, asking for a folded
  // one fails.
  EXPECT_TRUE(format->containsItems({}, {}));
  EXPECT_TRUE(format->containsItems({3, 4}, {true, false}));
  EXPECT_FALSE(format->containsItems({4}, {true}));
  // Items of types 3 and 4 both answer for target 3, and target 4 itself finds nothing although an
  // item of type 4 is present.
  const bool targets[] = {false, false, false, true, false, false};
  for (int target = 0; target < 6; ++target) EXPECT_EQ(format->hasItemForTarget(target), targets[target]) << target;

  // Type 4 alone is enough for target 3, which the format above could not show because it holds
  // both types.
  auto backOnly = CDocumentFormat::create();
  backOnly->getSheet(0)->addItem(CSheetItemFormat::NewInstance(4).get());
  EXPECT_TRUE(backOnly->hasItemForTarget(3));
}

TEST(CedDocumentFormat, CopyFromCopiesDeeplyAndKeepsFlags) {
  auto source = CDocumentFormat::create();
  source->setId("source");
  source->setMediaType(2);
  // Set on the source only, so that the false on the copy below shows the flag is not carried over
  // with the other values.
  source->setSystem(true);
  // The copy starts with a single sheet and has to grow to two, with the item landing on the
  // second.
  source->setSheetCount(2);
  auto item = source->getSheet(1)->addItem(CSheetItemFormat::NewInstance(5).get());
  item->setLeftDistance(7);
  auto copy = CDocumentFormat::create();
  copy->copyFrom(*source);
  EXPECT_EQ(copy->getId(), "source");
  EXPECT_EQ(copy->getMediaType(), 2);
  EXPECT_FALSE(copy->isSystem());
  ASSERT_EQ(copy->getSheetCount(), 2);
  ASSERT_EQ(copy->getSheet(1)->getItemCount(), 1);
  auto copied = copy->getSheet(1)->getItem(0);
  // A different object with equal values: changing the copy's item must not reach the source.
  EXPECT_NE(copied.get(), item.get());
  EXPECT_EQ(copied->getItemType(), 5);
  EXPECT_DOUBLE_EQ(copied->getLeftDistance(), 7);
}

// Each sheet starts where the one before it ends plus 10 mm. With heights 100, 120 and 80 the tops
// are 0, 0 + 100 + 10 = 110 and 110 + 120 + 10 = 240.
TEST(CedDocumentFormat, PreviewPlacesSheetsTenMillimetresApart) {
  auto format = CDocumentFormat::create();
  format->setSheetCount(3);
  const double heights[] = {100, 120, 80};
  for (int i = 0; i < 3; ++i) format->getSheet(i)->setHeight(heights[i]);
  format->getSheet(1)->addItem(CSheetItemFormat::NewInstance(1).get())->setTopDistance(5);
  auto document = graphics::CGraphicDocument::create();
  ASSERT_TRUE(format->createPreview(document.get()));
  std::vector<double> paperTops;
  // Negative means not found yet, as no element in this preview lies above 0. Only the first
  // element that is no paper is recorded; its top is the second sheet's 110 plus the item's
  // distance of 5.
  double bookletTop = -1;
  for (int i = 0; i < document->getElementCount(); ++i) {
    auto element = document->getElement(i);
    if (dynamic_cast<graphics::CGraphicPaper*>(element.get())) paperTops.push_back(element->getBoundingRect().y);
    else if (bookletTop < 0) bookletTop = element->getBoundingRect().y;
  }
  EXPECT_EQ(paperTops, (std::vector<double>{0, 110, 240}));
  // The booklet's plain look lies on the second sheet at its top distance.
  EXPECT_DOUBLE_EQ(bookletTop, 115);
}

// The same item is drawn twice, once with a source that delivers a picture and once with one that
// throws. Either way the preview must hold the paper and one element in the item's place.
TEST(CedDocumentFormat, PreviewUsesTheSkinsAreaPicturesWhenThereAreAny) {
  auto format = CDocumentFormat::create();
  auto item = format->getSheet(0)->addItem(CSheetItemFormat::NewInstance(1).get());
  item->setLeftDistance(20);
  item->setTopDistance(30);
  const wxBitmap picture(8, 8);
  std::vector<std::string> asked;
  struct Case {
    const char* name;
    bool throws;
    bool image;
  } cases[] = {{"picture", false, true}, {"missing picture", true, false}};
  for (const auto& c : cases) {
    CDocumentFormat::setAreaImageSource([&](int type, const wxString& area) -> const wxBitmap* {
      asked.push_back(std::to_string(type) + ":" + area.ToStdString());
      // createPreview has to absorb this error and fall back to the plain look; if it escaped, the
      // call below would end the test.
      if (c.throws) throw veko::CError(veko::String("no picture"));
      return &picture;
    });
    auto document = graphics::CGraphicDocument::create();
    format->createPreview(document.get());
    // Element 0 is the paper and element 1 the item's look.
    ASSERT_EQ(document->getElementCount(), 2) << c.name;
    auto element = document->getElement(1);
    EXPECT_EQ(dynamic_cast<graphics::CGraphicImage*>(element.get()) != nullptr, c.image) << c.name;
    const auto rect = element->getBoundingRect();
    // The 8 by 8 picture is fitted to the item's area and does not keep its own size, so picture
    // and plain look give the same rectangle, shifted by the left distance 20 and the top distance
    // 30.
    EXPECT_EQ(wxString::Format("%g %g %g %g", rect.x, rect.y, rect.width, rect.height), "20 30 110 180") << c.name;
  }
  // The source is static and its lambda refers to locals of this test, so it must be gone before
  // they are.
  CDocumentFormat::setAreaImageSource(nullptr);
  // One question per preview: a picture that could not be had is not asked for again.
  EXPECT_EQ(asked, (std::vector<std::string>{"1:background", "1:background"}));
}

// An absent orientation reads as 2 and an absent height as 297. Item types ignore case, so "Disc"
// is 5 with its default hole of 41, while the unknown word "cd" gives type 0.
TEST(CedSheetFormat, ReadingDefaultsAndWords) {
  Parsed xml(R"(<sheet wx-format="9" width="100"><item type="Disc"/><item type="cd" width-fold="3"/><item/></sheet>)");
  auto sheet = CSheetFormat::create();
  sheet->readXml(xml.root());
  EXPECT_EQ(sheet->getOrientation(), 2);
  EXPECT_EQ(sheet->getPaperId(), 9);
  EXPECT_DOUBLE_EQ(sheet->getWidth(), 100);
  EXPECT_DOUBLE_EQ(sheet->getHeight(), 297);
  ASSERT_EQ(sheet->getItemCount(), 3);
  EXPECT_EQ(sheet->getItem(0)->getItemType(), 5);
  EXPECT_DOUBLE_EQ(sheet->getItem(0)->getInnerDiameter(), 41);
  EXPECT_EQ(sheet->getItem(1)->getItemType(), 0);
  EXPECT_DOUBLE_EQ(sheet->getItem(1)->getWidthFold(), 3);
  // An absent fold width keeps the kind's default.
  EXPECT_DOUBLE_EQ(sheet->getItem(2)->getWidthFold(), 16);

  Parsed portrait(R"(<sheet orientation="PORTRAIT"/>)");
  // Reading into a sheet that is already filled replaces its items: the three from before are
  // gone, since this element has none.
  sheet->readXml(portrait.root());
  EXPECT_EQ(sheet->getOrientation(), 1);
  EXPECT_EQ(sheet->getItemCount(), 0);
}

// A comma is accepted as the decimal sign, so "12,5" is 12.5. Text that is no number gives 0, and
// so does a number with something after it: "3.5mm" is not cut down to 3.5.
TEST(CedSheetFormat, NumbersThatDoNotParseReadAsZero) {
  Parsed xml(R"(<item top-distance="12,5" left-distance="abc" width="" height="3.5mm" folded="yes"/>)");
  auto item = CSheetItemFormat::NewInstance(2);
  // Set beforehand so that the false below can only come from reading "yes", which does not count
  // as true.
  item->setFolded(true);
  item->readMeasuresXml(xml.root());
  EXPECT_DOUBLE_EQ(item->getTopDistance(), 12.5);
  EXPECT_DOUBLE_EQ(item->getLeftDistance(), 0);
  // An empty attribute is treated like an absent one and leaves the type's own width of 121,
  // unlike text that fails to parse.
  EXPECT_DOUBLE_EQ(item->getWidth(), 121);
  EXPECT_DOUBLE_EQ(item->getHeight(), 0);
  EXPECT_FALSE(item->isFolded());
}

// A hole or fold of nearly zero is left out only where the type's own is
// zero too: a disc's would read back as 41 mm, a DVD case's spine as 16.
TEST(CedSheetFormat, ItemMeasuresWrittenWhenNotNearlyZeroOrReadBackOtherwise) {
  struct Case {
    int type;
    double inner;
    double fold;
    const char* names;
  } cases[] = {
      {5, 0.00005, 0, "type,top-distance,left-distance,width,height,inner-diameter,background-overlap"},
      {5, 0, 0, "type,top-distance,left-distance,width,height,inner-diameter,background-overlap"},
      {5, 41, 0, "type,top-distance,left-distance,width,height,inner-diameter,background-overlap"},
      {0, 0.00005, 0, "type,top-distance,left-distance,width,height,width-fold,background-overlap"},
      {0, 41, 16, "type,top-distance,left-distance,width,height,inner-diameter,width-fold,background-overlap"},
      {1, 0, 0, "type,top-distance,left-distance,width,height,background-overlap"},
  };
  // Type 5 has a hole of its own, so even 0.00005 is written; type 0 has none, so the same value
  // is left out and reads back as 0. With the fold it is the other way round: type 0 must write
  // its 0, or 16 would come back.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.inner));
    auto sheet = CSheetFormat::create();
    auto item = sheet->addItem(CSheetItemFormat::NewInstance(c.type).get());
    item->setInnerDiameter(c.inner);
    item->setWidthFold(c.fold);
    auto node = written([&](wxXmlNode* n) { sheet->writeXml(n); });
    EXPECT_EQ(formattest::attributeNames(node->GetChildren()), c.names);
    // What was written reads back as it was, zeros included.
    auto back = CSheetFormat::create();
    back->readXml(node.get());
    ASSERT_EQ(back->getItemCount(), 1);
    const bool innerWritten = node->GetChildren()->HasAttribute("inner-diameter");
    EXPECT_EQ(back->getItem(0)->getInnerDiameter(), innerWritten ? c.inner : 0);
    EXPECT_EQ(back->getItem(0)->getWidthFold(), c.fold);
    if (c.inner == 41) {
      // Whole numbers are written without decimals.
      EXPECT_EQ(formattest::attribute(node->GetChildren(), "inner-diameter"), "41");
    }
  }
  // A set fold flag adds its own attribute, which no row above has. The names start with
  // top-distance here because the item type is written by the sheet and not by writeMeasuresXml.
  auto folded = CSheetItemFormat::NewInstance(1);
  folded->setFolded(true);
  folded->setWidthFold(110);
  auto node = written([&](wxXmlNode* n) { folded->writeMeasuresXml(n); });
  EXPECT_EQ(formattest::attributeNames(node.get()),
            "top-distance,left-distance,width,height,width-fold,folded,background-overlap");
}

TEST(CedSheetFormat, UnknownItemTypeThrows) {
  // The values just outside the valid range of 0 to 6. The message is compared letter by letter,
  // spelling included.
  for (int type : {-1, 7})
    EXPECT_EQ(formattest::errorOf([&] { CSheetItemFormat::NewInstance(type); }),
              "CSheetItemFormat.NewInstance unknwown type");
}

// Orientation 2 swaps the sides, so 210 by 297 becomes a paper of 297 by 210, and orientation 1
// keeps them. A width of 0.1 is too small for a paper: none is added, yet applyToDocument still
// returns true.
TEST(CedSheetFormat, PaperFollowsOrientation) {
  struct Case {
    int orientation;
    double width, height;
    int papers;
    double paperWidth, paperHeight;
  } cases[] = {{2, 210, 297, 1, 297, 210}, {1, 210, 297, 1, 210, 297}, {1, 0.1, 297, 0, 0, 0}};
  for (const auto& c : cases) {
    auto sheet = CSheetFormat::create();
    sheet->setOrientation(c.orientation);
    sheet->setWidth(c.width);
    sheet->setHeight(c.height);
    auto document = graphics::CGraphicDocument::create();
    EXPECT_TRUE(sheet->applyToDocument(document.get()));
    ASSERT_EQ(document->getElementCount(), c.papers);
    if (c.papers == 0) continue;
    const auto rect = document->getElement(0)->getBoundingRect();
    EXPECT_DOUBLE_EQ(rect.x, 0);
    EXPECT_DOUBLE_EQ(rect.y, 0);
    EXPECT_DOUBLE_EQ(rect.width, c.paperWidth);
    EXPECT_DOUBLE_EQ(rect.height, c.paperHeight);
  }
}

TEST(CedSheetFormat, CopyFromMakesFreshItems) {
  auto source = CSheetFormat::create();
  source->setOrientation(2);
  source->setPaperId(1);
  auto item = source->addItem(CSheetItemFormat::NewInstance(6).get());
  item->setBackgroundOverlap(3);
  auto copy = CSheetFormat::create();
  // An item that must disappear, as copying replaces the list and does not append to it.
  copy->addItem(CSheetItemFormat::NewInstance(0).get());
  copy->copyFrom(*source);
  EXPECT_EQ(copy->getOrientation(), 2);
  EXPECT_EQ(copy->getPaperId(), 1);
  ASSERT_EQ(copy->getItemCount(), 1);
  EXPECT_NE(copy->getItem(0).get(), item.get());
  EXPECT_TRUE(copy->getItem(0)->isSameKind(*item));
  EXPECT_DOUBLE_EQ(copy->getItem(0)->getBackgroundOverlap(), 3);
  // Copying a sheet onto itself must not empty the list before reading from it, or the item would
  // be lost.
  copy->copyFrom(*copy);
  EXPECT_EQ(copy->getItemCount(), 1);
}

} // namespace
