/*
 * Tests how designs are spread over the places of paper sheets, how copies are laid out and who
 * keeps what alive. Small helpers build designs and papers from type numbers and turn a finished
 * printout into a short text, so most tests compare one string. The later tests look at single
 * sheets: their queries, swapping two places, and references that must hold after the printout is
 * gone or be released with it.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "ced/print/CGraphicButtonSwap.h"
#include "ced/print/CPrintoutGenerator.h"
#include "graphics/elements/CDrawingElements.h"
#include "veko/errors/CException.h"

namespace {

using ced::CDocumentFormat;
using ced::CPrintableDesign;
using ced::CPrintoutDocument;
using ced::CPrintoutGenerator;
using ced::CSheetItemFormat;

// A designed item: an item format and a document with or without content.
class TestDesign : public CPrintableDesign {
public:
  TestDesign(int type, bool folded, bool withContent) : format(CSheetItemFormat::NewInstance(type)) {
    format->setFolded(folded);
    document = graphics::CGraphicDocument::create();
    if (withContent) {
      // A rectangle without measures is enough: what matters is that the document has an element
      // and so no longer counts as empty.
      veko::P<graphics::CGraphicRectangle> rect(new graphics::CGraphicRectangle(), veko::adoptRef);
      document->addElement(rect.get());
    }
  }
  CSheetItemFormat* getItemFormat() const override { return format.get(); }
  graphics::CGraphicDocument* getDocument() const override { return document.get(); }

private:
  veko::P<CSheetItemFormat> format;
  veko::P<graphics::CGraphicDocument> document;
};

veko::P<CPrintableDesign> design(int type, bool folded = false, bool withContent = true) {
  return veko::P<CPrintableDesign>(new TestDesign(type, folded, withContent), veko::adoptRef);
}

// One sheet with a place per type given.
veko::P<CDocumentFormat> paper(std::initializer_list<int> types) {
  auto format = CDocumentFormat::create();
  double top = 0;
  for (int type : types) {
    auto place = format->getSheet(0)->addItem(CSheetItemFormat::NewInstance(type).get());
    // Places lie 10 mm apart from top to bottom, so each has a position of its own. The rectangle
    // test below relies on it: its second place starts at 10.
    place->setTopDistance(top);
    top += 10;
  }
  return format;
}

// "D0 - D1 x" for designs by index in list, "-" empty, "x" blocked.
std::string layout(const CPrintoutDocument& printout, const std::vector<veko::P<CPrintableDesign>>& designs) {
  // Designs are compared by identity, so two alike designs keep different numbers. A place holding
  // a design that is not in the list adds no text, which makes the comparison fail rather than
  // pass unseen.
  std::string text;
  for (int s = 0; s < printout.getSheetCount(); ++s) {
    auto sheet = printout.getSheet(s);
    if (s) text += " | ";
    for (int i = 0; i < sheet->getItemCount(); ++i) {
      auto item = sheet->getItem(i);
      if (i) text += " ";
      if (item->isBlocked()) text += "x";
      else if (item->isEmpty()) text += "-";
      else
        for (size_t d = 0; d < designs.size(); ++d)
          if (designs[d] == item->getDesign()) text.append("D").append(std::to_string(d));
    }
  }
  return text;
}

TEST(CedPrintout, DesignsFillPlacesThenNewSheets) {
  auto discs = paper({5, 5, 5, 5});
  std::vector<veko::P<CPrintableDesign>> designs;
  for (int i = 0; i < 5; ++i) designs.push_back(design(5));
  // The sixth design has no content; it must not take the free place after D4.
  designs.push_back(design(5, false, false));
  auto printout = CPrintoutGenerator::create()->generate({{true, discs, designs}});
  EXPECT_EQ(layout(*printout, designs), "D0 D1 D2 D3 | D4 - - -");
}

TEST(CedPrintout, EachKindTakesTheNextFreePlaceOfItsKind) {
  struct Case {
    const char* name;
    std::initializer_list<int> places;
    // The design's type; 0 for a disc without content.
    std::vector<int> designs;
    const char* expected;
  } cases[] = {
      {"kinds in turn", {5, 1, 5, 1}, {5, 1, 5, 1, 5}, "D0 D1 D2 D3 | D4 - - -"},
      {"a run of one kind, then the other", {5, 1, 5, 1}, {5, 5, 5, 1, 1, 1}, "D0 D3 D1 D4 | D2 D5 - -"},
      {"a kind with no place", {5, 5}, {5, 3, 5, 5}, "D0 D2 | D3 -"},
      {"empty designs keep no place", {5, 5}, {0, 5, 0, 0, 5, 5}, "D1 D4 | D5 -"},
  };
  // In the second case D0 and D1 take both disc places of the first sheet and D2 begins a second
  // one. D3 and D4 still go back to the free booklet places of the first sheet, and D5 follows on
  // the second. In the third case the design of type 3 fits nowhere and is left out without
  // stopping those after it.
  for (const auto& c : cases) {
    auto format = paper(c.places);
    std::vector<veko::P<CPrintableDesign>> designs;
    for (int type : c.designs) designs.push_back(type ? design(type) : design(5, false, false));
    auto printout = CPrintoutGenerator::create()->generate({{true, format, designs}});
    EXPECT_EQ(layout(*printout, designs), c.expected) << c.name;
  }
}

// Many designs, some without content, across more than one sheet format's worth of runs.
TEST(CedPrintout, ManyDesignsFillEverySheetInOrder) {
  auto discs = paper({5, 5, 5});
  std::vector<veko::P<CPrintableDesign>> designs;
  // Every seventh design is empty, from index 3 to 199. That makes 29 empty ones and leaves 171 to
  // be placed.
  for (int i = 0; i < 200; ++i) designs.push_back(design(5, false, i % 7 != 3));
  auto printout = CPrintoutGenerator::create()->generate({{true, discs, designs}});
  std::vector<const CPrintableDesign*> placed;
  for (int s = 0; s < printout->getSheetCount(); ++s)
    for (int i = 0; i < 3; ++i)
      if (auto d = printout->getSheet(s)->getItem(i)->getDesign()) placed.push_back(d.get());
  std::vector<const CPrintableDesign*> withContent;
  for (const auto& d : designs)
    if (!d->getDocument()->isEmpty()) withContent.push_back(d.get());
  EXPECT_EQ(placed, withContent);
  // Adding 2 before dividing by 3 rounds up: (171 + 2) / 3 gives 57 sheets of three places.
  EXPECT_EQ(printout->getSheetCount(), static_cast<int>(withContent.size() + 2) / 3);
}

TEST(CedPrintout, UnusedDocumentsAndEmptyDesignsGiveNothing) {
  auto discs = paper({5});
  auto printout =
      CPrintoutGenerator::create()->generate({{false, discs, {design(5)}}, {true, discs, {design(5, false, false)}}});
  EXPECT_TRUE(printout->isEmpty());
}

TEST(CedPrintout, PaperFormatsNeverShareASheet) {
  auto discLabels = paper({5, 1});
  auto booklets = paper({1, 5});
  // The second design would fit the free booklet place on the first sheet. It must still begin a
  // new one, because it comes from a source with another paper.
  std::vector<veko::P<CPrintableDesign>> designs = {design(5), design(1)};
  auto printout =
      CPrintoutGenerator::create()->generate({{true, discLabels, {designs[0]}}, {true, booklets, {designs[1]}}});
  ASSERT_EQ(printout->getSheetCount(), 2);
  EXPECT_EQ(printout->getSheet(0)->getDocumentFormat(), discLabels);
  EXPECT_EQ(printout->getSheet(1)->getDocumentFormat(), booklets);
  EXPECT_EQ(layout(*printout, designs), "D0 - | D1 -");
}

TEST(CedPrintout, FoldedFlagMustMatchOnTheFirstFittingSheet) {
  auto format = paper({3});
  format->setSheetCount(2);
  // The folded place is on the second sheet of the format. The generator settles on the first
  // sheet with a place of the right type and does not go on to this one, so the design stays
  // unplaced.
  auto folded = CSheetItemFormat::NewInstance(3);
  folded->setFolded(true);
  format->getSheet(1)->addItem(folded.get());
  auto printout = CPrintoutGenerator::create()->generate({{true, format, {design(3, true)}}});
  // A sheet was begun, but its only front is not folded.
  ASSERT_EQ(printout->getSheetCount(), 1);
  EXPECT_TRUE(printout->getSheet(0)->getItem(0)->isEmpty());
}

TEST(CedPrintout, CopiesSkipEmptyPlacesBeforeTheFirstDesign) {
  struct Case {
    const char* name;
    std::vector<int> used;
    int copies;
    const char* expected;
  } cases[] = {
      {"one design at place 2", {1}, 3, "x D0 D0 D0"},
      {"two designs", {0, 1}, 3, "D0 D1 D0 D1"},
      {"three designs, two copies", {0, 1, 2}, 2, "D0 D1 D2 -"},
      {"one design, six copies", {0}, 6, "D0 D0 D0 D0 | D0 D0 - -"},
  };
  for (const auto& c : cases) {
    auto discs = paper({5, 5, 5, 5});
    std::vector<veko::P<CPrintableDesign>> designs;
    auto source = CPrintoutDocument::create();
    auto sheet = ced::CPrintoutSheet::create();
    sheet->setDocumentFormat(discs.get());
    sheet->setSheetFormat(discs->getSheet(0).get());
    // Sets designs on the chosen places only. Places before the first one come out as blocked in
    // the copies, as if those labels had already been used up.
    for (int place : c.used) {
      designs.push_back(design(5));
      sheet->getItem(place)->setDesign(designs.back().get());
    }
    // One design repeats place by place and runs on to a second sheet: six copies give four and
    // two. Several designs repeat as a whole set, so of three designs a second set does not fit
    // into the one place left, which stays empty.
    auto printout = CPrintoutGenerator::create()->makeCopies(*sheet, c.copies);
    EXPECT_EQ(layout(*printout, designs), c.expected) << c.name;
  }
}

TEST(CedPrintout, SheetQueriesAndDescription) {
  auto format = paper({1, 5, 5});
  std::vector<veko::P<CPrintableDesign>> designs = {design(5), design(1)};
  auto printout = CPrintoutGenerator::create()->generate({{true, format, designs}});
  ASSERT_EQ(printout->getSheetCount(), 1);
  auto sheet = printout->getSheet(0);
  // The booklet takes place 0, the disc place 1; the description follows the places.
  EXPECT_EQ(sheet->getDescription(), "DVD Booklet, Disc");
  EXPECT_EQ(sheet->findUsedPlaceOfType(5), sheet->getItem(1));
  EXPECT_FALSE(sheet->hasUsedPlaceOfType(0));
  // Place 1 is taken, so the next disc place is 2. The design passed in is a temporary that lives
  // until the end of this statement, long enough for the search.
  EXPECT_EQ(sheet->findFreePlaceFor(*design(5)), sheet->getItem(2));

  auto discFirst = paper({5, 1});
  auto second = CPrintoutGenerator::create()->generate({{true, discFirst, designs}});
  EXPECT_EQ(second->getSheet(0)->getDescription(), "Disc, DVD Booklet");
}

TEST(CedPrintout, RectOnSheetAndSwap) {
  auto format = paper({5, 5});
  auto place = format->getSheet(0)->getItem(1);
  place->setLeftDistance(20);
  place->setBackgroundOverlap(2);
  auto d = design(5);
  auto printout = CPrintoutGenerator::create()->generate({{true, format, {d}}});
  auto sheet = printout->getSheet(0);
  // The rectangle includes the overlap: left 20 - 2 = 18 and top 10 - 2 = 8.
  const auto rect = sheet->getItem(1)->getRectOnSheet();
  EXPECT_EQ(wxString::Format("%g %g %g %g", rect.x, rect.y, rect.width, rect.height), "18 8 121 121");

  veko::P<ced::CGraphicButtonSwap> button(new ced::CGraphicButtonSwap(), veko::adoptRef);
  // Source and target have to be set before swap. The target is empty here, so swapping amounts to
  // moving the design and leaves the source empty.
  button->setSource(sheet->findUsedPlaceOfType(5).get());
  button->setTarget(sheet->getItem(1).get());
  button->swap();
  EXPECT_TRUE(sheet->getItem(0)->isEmpty());
  EXPECT_EQ(sheet->getItem(1)->getDesign(), d);
}

// The layout holds its sheets and places inside the printout; a reference
// to either must keep everything it reads alive.
TEST(CedPrintout, PlacesAndSheetsKeepWhatTheyShowAfterThePrintoutIsDropped) {
  auto format = paper({5, 5});
  const graphics::CGraphicDocument* drawing = nullptr;
  veko::P<ced::CPrintoutItem> place;
  veko::P<ced::CPrintoutSheet> sheet;
  {
    // The sources are a temporary: the printout keeps their designs and formats.
    std::vector<ced::PrintSource> sources{{true, format, {design(5), design(5), design(5)}}};
    // The third design lands on the second sheet, as each sheet has two places. Its document is
    // remembered as a plain pointer, for comparing only, so that it does not keep anything alive
    // itself.
    drawing = sources[0].designs[2]->getDocument();
    auto printout = CPrintoutGenerator::create()->generate(std::move(sources));
    ASSERT_EQ(printout->getSheetCount(), 2);
    place = printout->getSheet(1)->getItem(0);
    sheet = printout->getSheet(0);
  }
  // Drops the test's own hold on the paper, so from here on only the place and the sheet can keep
  // it.
  format = nullptr;
  ASSERT_FALSE(place->isEmpty());
  EXPECT_EQ(place->getDesign()->getDocument(), drawing);
  EXPECT_EQ(place->getPlace()->getItemType(), 5);
  EXPECT_EQ(sheet->getSheetFormat()->getItemCount(), 2);
  EXPECT_EQ(sheet->getDocumentFormat()->getSheet(0), sheet->getSheetFormat());
  EXPECT_EQ(sheet->getDescription(), "Disc, Disc");
  // A design set by hand on a place the layout filled is kept by the place.
  const graphics::CGraphicDocument* handSet = nullptr;
  {
    auto replacement = design(5);
    // The replacement ends with this block; only the place can hold it afterwards.
    handSet = replacement->getDocument();
    sheet->getItem(1)->setDesign(replacement.get());
  }
  EXPECT_EQ(sheet->getItem(1)->getDesign()->getDocument(), handSet);
}

// Made places and sheets that only borrow end without their destructors;
// one given something to keep must still let it go.
TEST(CedPrintout, WhatALaidOutPrintoutKeepsIsReleasedWithIt) {
  auto format = paper({5, 5});
  auto handSet = design(5);
  auto otherPaper = paper({5});
  std::vector<veko::P<CPrintableDesign>> designs{design(5), design(5), design(5)};
  // The count before the printout exists serves as the measure: the list holds these designs all
  // along, so the count must return to this value and not to 1.
  const int designCount = designs[0]->getRefCount();
  {
    auto printout = CPrintoutGenerator::create()->generate({{true, format, designs}});
    // Three designs on two places a sheet leave this place empty. Setting a design and a paper by
    // hand gives place and sheet something of their own to release.
    printout->getSheet(1)->getItem(1)->setDesign(handSet.get());
    printout->getSheet(0)->setDocumentFormat(otherPaper.get());
    EXPECT_GT(handSet->getRefCount(), 1);
  }
  // A count of 1 is the test's own reference, so the printout has let go of the design completely.
  EXPECT_EQ(handSet->getRefCount(), 1);
  EXPECT_EQ(otherPaper->getRefCount(), 1);
  EXPECT_EQ(designs[0]->getRefCount(), designCount);
}

TEST(CedPrintout, ASheetMakesItsPlacesOnce) {
  auto format = paper({5, 5});
  auto sheet = ced::CPrintoutSheet::create();
  sheet->setSheetFormat(format->getSheet(0).get());
  auto first = sheet->getItem(0);
  // Even the same format is refused a second time. The call must also change nothing: references
  // to the existing places, such as first, stay valid.
  EXPECT_THROW(sheet->setSheetFormat(format->getSheet(0).get()), veko::CException);
  EXPECT_EQ(sheet->getItemCount(), 2);
  EXPECT_EQ(sheet->getItem(0), first);
  // Indexes run from 0 to 1 here; the first one past the end throws.
  EXPECT_THROW(sheet->getItem(2), std::out_of_range);
}

} // namespace
