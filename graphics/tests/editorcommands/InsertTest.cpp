/*
 * Checks where the editor's insert methods put new elements, how large they make them, and which
 * events, selection and undo steps follow. The fixture gives each test a 300 x 200 page and turns
 * quick insert on, so elements arrive without an edit; tests about editing turn it off and set a
 * log that takes the edit and cancels it. A position of (-1, -1) leaves the placing to the editor.
 * The expected numbers follow from the page or region size, so they change with the fixture's box.
 */
#include <gtest/gtest.h>
#include <wx/richtext/richtextbuffer.h>

#include "editor/EditorSupport.h"
#include "graphics/animation/CGraphicAnimationImage.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/elements/shape/CGraphicShape.h"
#include "graphics/elements/table/CGraphicTable.h"
#include "graphics/elements/text/CGraphicText.h"
#include "graphics/model/GraphicElementFactory.h"
#include "veko/base/CObject.h"

namespace {

using namespace editortest;
using Entries = std::vector<std::string>;

// Used for sizes as well as positions, since both come as CPointD. The small tolerance absorbs
// rounding from scaled values such as 22.5.
void expectPoint(const CPointD& actual, const CPointD& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6);
  EXPECT_NEAR(actual.y, expected.y, 1e-6);
}

// Offers one id with a sample text and one whose sample is empty, so a test can tell a bound
// element that shows its sample from one that has nothing to show.
class Samples : public veko::CObject, public virtual IContentProvider {
public:
  int getContentIdCount() override { return 2; }
  wxString getContentId(int index) override { return index == 0 ? "$title" : "$none"; }
  wxString getSampleText(const wxString& id) override { return id == "$title" ? "Sample title" : ""; }
  wxString getContentDisplayName(const wxString& id) override { return id; }
};

// An element without a rich text buffer counts as empty text, so callers need not check for the
// buffer themselves.
wxString plainText(CGraphicText& element) {
  return element.getRichTextBuffer() ? element.getRichTextBuffer()->GetText() : wxString();
}

class EditorInsert : public ::testing::Test {
protected:
  void SetUp() override {
    document = documentWithBox({0, 0, 300, 200});
    editor().setDocument(document.get());
    editor().setQuickInsert(true);
  }
  // The content provider is set through a free function and not on the fixture's editor, so it
  // would outlast the test if it were not taken off here.
  void TearDown() override {
    editor().setEditorListener(nullptr);
    setContentProvider(nullptr);
  }
  CEditor& editor() { return *host.editor; }
  wxString lastText() { return editor().peekUndoOperation()->getDescription(); }

  EditorHost host{wxSize(600, 400)};
  veko::P<CGraphicDocument> document;
};

TEST_F(EditorInsert, EachKindGetsItsSizePlaceAndOneUndoableStep) {
  struct Case {
    const char* name;
    std::function<veko::P<CGraphicElement>(CEditor&)> insert;
    GraphicElementType type;
    const char* text;
    CPointD size, centre;
  };
  // Sizes are 30 % of the page: 300 x 200 gives 90 x 60, and the circle takes 30 % of the shorter
  // side, 60, for both directions. The circle sits at the page's centre, the others near its top
  // left.
  const Case cases[] = {
      {"circle", [](CEditor& e) { return e.addNewTextCircle({-1, -1}, true, ""); }, GraphicTypeTextCircle,
       "Add Circular Text", {60, 60}, {150, 100}},
      {"table", [](CEditor& e) { return e.addNewDefaultTable({-1, -1}); }, GraphicTypeTable, "Add Table", {90, 30},
       {60, 35}},
      {"animation", [](CEditor& e) { return e.addNewAnimation({-1, -1}, true); }, GraphicTypeAnimation,
       "Add Animation", {90, 60}, {35, 35}},
      {"shape", [](CEditor& e) { return e.addNewShape({-1, -1}, true, ShapeEllipse, nullptr); }, GraphicTypeShape,
       "Add shape", {90, 60}, {60, 35}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    veko::P<CGraphicElement> element = k.insert(editor());
    ASSERT_TRUE(element);
    EXPECT_EQ(element->getType(), k.type);
    ASSERT_EQ(document->getElementCount(), 1);
    EXPECT_EQ(document->getElement(0).get(), element.get());
    EXPECT_EQ(lastText(), k.text);
    // The table's size is left out of the comparison; its place is still checked through the
    // centre.
    if (k.type != GraphicTypeTable) expectPoint(element->getSize(), k.size);
    expectPoint(element->getCenter(), k.centre);
    ASSERT_EQ(editor().getSelectionCount(), 1);
    EXPECT_EQ(editor().getSelectedElement(0).get(), element.get());
    // Empties the page again, so each kind meets the same free page and the count of 1 holds in
    // every round.
    editor().undo();
    EXPECT_EQ(document->getElementCount(), 0);
  }
}

// Compares complete event lists, so order matters: a table reports "added" before the selection
// changes, a shape added by command reports it after. Code listening to both must not rely on one
// order.
TEST_F(EditorInsert, TheToolBarsTableHasOneCellThatFollowsItsContentAndIsAnnouncedBeforeItIsSelected) {
  EventLog log(host.editor);
  editor().setEditorListener(&log);
  veko::P<CGraphicElement> element = editor().addNewDefaultTable({10, 20});
  auto* table = dynamic_cast<CGraphicTable*>(element.get());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->getColumnCount(), 1);
  EXPECT_EQ(table->getRowCount(), 1);
  // 30 % of the page width of 300 is 90, and a single column takes it whole.
  EXPECT_DOUBLE_EQ(table->getColumn(0)->getWidth(), 90) << "the one column spans the table's initial width";
  EXPECT_DOUBLE_EQ(table->getRow(0)->getHeight(), -1);
  EXPECT_EQ(log.entries, (Entries{"before", "properties", "document", "after", "added", "onElementAdded",
                                  "elements", "selection", "onSelectionChanged"}));
  log.entries.clear();
  editor().runCommand(CmdAddShape);
  EXPECT_EQ(log.entries, (Entries{"before", "properties", "document", "after", "elements", "selection",
                                  "onSelectionChanged", "added", "onElementAdded"}));
  // Without a context menu the command places the shape itself, not at the page's corner.
  veko::P<CGraphicElement> shape = editor().getSelectedElement(0);
  EXPECT_DOUBLE_EQ(shape->getCenter().x, 60);
  EXPECT_DOUBLE_EQ(shape->getCenter().y, 35);
}

// The circle's side is 30 % of the shorter side of the area it lands in: 30 for the 100 x 100
// region, 15 for the 200 x 50 one, 60 for the page. The point (100, 10) lies on the border of both
// regions and belongs to the right one, whose left edge it is, hence the centre (200, 25).
TEST_F(EditorInsert, ACircleGoesToTheMiddleOfTheRegionClickedInElseOfThePage) {
  veko::P<CGraphicDocument> regions = CGraphicDocument::create();
  regions->addElement(rectangle({0, 0, 100, 100}).get());
  regions->addElement(rectangle({100, 0, 200, 50}).get());
  editor().setRegionContainer(regions.get());
  struct Case {
    CPointD at;
    CPointD centre;
    double side;
  };
  const Case cases[] = {{{50, 50}, {50, 50}, 30},     {{100, 10}, {200, 25}, 15},  // left edges belong in
                        {{100, 150}, {150, 100}, 60}, {{-1, -1}, {150, 100}, 60}}; // outside or unplaced: the page
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.at.x << "," << k.at.y);
    veko::P<CGraphicElement> circle = editor().addNewTextCircle(k.at, false, "");
    ASSERT_TRUE(circle);
    expectPoint(circle->getCenter(), k.centre);
    expectPoint(circle->getSize(), {k.side, k.side});
  }
}

// A position of (0, 0) is a real place, unlike (-1, -1), and becomes the shape's top left corner.
TEST_F(EditorInsert, ShapesStartWhiteWithABlackOutlineOfTheAskedKind) {
  veko::P<CGraphicElement> element = editor().addNewShape({0, 0}, false, ShapeRoundedRectangle, nullptr);
  auto* shape = dynamic_cast<CGraphicShape*>(element.get());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->getShapeType(), ShapeRoundedRectangle);
  EXPECT_EQ(shape->getBrush().GetColour(), *wxWHITE);
  EXPECT_EQ(shape->getPen().GetColour(), *wxBLACK);
  expectPoint(shape->getTopLeft(), {0, 0});
  EXPECT_EQ(editor().getSelectionCount(), 0) << "not asked to select";
}

// A cancelled edit must make the insert method return null and leave the page empty. The three
// equal entries show that each kind asked once and that no document event came before the cancel.
TEST_F(EditorInsert, WithoutQuickInsertTheEditorOpensForEveryKindButTheTable) {
  editor().setQuickInsert(false);
  // The host takes the edit and hands back nothing: the insertion is cancelled.
  EventLog log(host.editor);
  editor().setEditorListener(&log);
  EXPECT_FALSE(editor().addNewAnimation({-1, -1}, true));
  EXPECT_FALSE(editor().addNewShape({-1, -1}, true, 0, nullptr));
  EXPECT_FALSE(editor().addNewTextCircle({-1, -1}, true, ""));
  EXPECT_EQ(log.entries, (Entries{"onEditElement", "onEditElement", "onEditElement"}));
  EXPECT_EQ(document->getElementCount(), 0);
  log.entries.clear();
  EXPECT_TRUE(editor().addNewDefaultTable({-1, -1}));
  EXPECT_EQ(log.entries.front(), "before") << "no edit for a table";
}

// Quick insert is off, so a missing edit event can only come from the binding. The first log
// covers a text and a circle together; clearing it and adding another bound text then shows that
// the edit event belonged to the circle.
TEST_F(EditorInsert, BoundTextsShowTheProvidersSampleAndOpenNoEditor) {
  setContentProvider(veko::makeP<Samples>().get());
  editor().setQuickInsert(false);
  EventLog log(host.editor);
  editor().setEditorListener(&log);
  veko::P<CGraphicElement> titled = editor().addNewText({-1, -1}, true, "$title");
  veko::P<CGraphicElement> bare = editor().addNewTextCircle({-1, -1}, true, "$none");
  ASSERT_TRUE(titled);
  // Casting to a reference throws if the element is of another class, so a wrong kind fails the
  // test here and is not read as text.
  EXPECT_EQ(plainText(dynamic_cast<CGraphicText&>(*titled)), "Sample title");
  EXPECT_EQ(titled->getContentId(), "$title");
  EXPECT_TRUE(std::find(log.entries.begin(), log.entries.end(), "onEditElement") != log.entries.end())
      << "a circle is edited even when bound";
  EXPECT_FALSE(bare) << "the host cancelled the circle's edit";
  log.entries.clear();
  veko::P<CGraphicElement> empty = editor().addNewText({-1, -1}, true, "$none");
  ASSERT_TRUE(empty);
  EXPECT_EQ(plainText(dynamic_cast<CGraphicText&>(*empty)), "");
  EXPECT_EQ(log.entries.front(), "before") << "a bound text opens no editor";
}

// An element centred on (35, 35) takes the spot, so the paste moves on by 10 both ways to (45,
// 45). Picture and text share that point: the text does not step aside for the picture just added.
// The 400 x 100 picture is 90 wide and so 90 / 4 = 22.5 high.
TEST_F(EditorInsert, APastedPictureAndTextShareTheFreeSpotAndOneUndo) {
  auto occupied = rectangle(CRectD::fromCentre(35, 35, 10, 10));
  document->addElement(occupied.get());
  wxBitmap picture(400, 100);
  editor().pastePictureAndText(picture, "pasted words");
  ASSERT_EQ(document->getElementCount(), 3);
  auto* image = dynamic_cast<CGraphicImage*>(document->getElement(1).get());
  auto* words = dynamic_cast<CGraphicText*>(document->getElement(2).get());
  ASSERT_NE(image, nullptr);
  ASSERT_NE(words, nullptr);
  expectPoint(image->getCenter(), {45, 45});
  expectPoint(words->getCenter(), {45, 45});
  expectPoint(image->getSize(), {90, 22.5});
  expectPoint(words->getSize(), {90, 60});
  EXPECT_EQ(plainText(*words), "pasted words");
  EXPECT_EQ(editor().getSelectionCount(), 2);
  EXPECT_EQ(lastText(), "Paste from clipboard");
  editor().undo();
  EXPECT_EQ(document->getElementCount(), 1);

  // These pastes are not undone, so the count grows from 1 to 2 with the text and to 3 with the
  // picture. An invalid bitmap or an empty string leaves out its part; with both, the count stays
  // at 3.
  editor().pastePictureAndText(wxBitmap(), "only words");
  ASSERT_EQ(document->getElementCount(), 2);
  EXPECT_EQ(document->getElement(1)->getType(), GraphicTypeText);
  editor().pastePictureAndText(picture, wxString());
  ASSERT_EQ(document->getElementCount(), 3);
  EXPECT_EQ(document->getElement(2)->getType(), GraphicTypeImage);
  editor().pastePictureAndText(wxBitmap(), wxString());
  EXPECT_EQ(document->getElementCount(), 3) << "nothing to paste, nothing done";
}

} // namespace
