/*
 * Runs operations that change what an element holds, such as its bitmap, margins, text or
 * animation, and checks that undo brings the former content back. A test builds elements, lists
 * them in an operation, sets the new value, executes, compares, then undoes and compares again.
 * Many operations get a null container because they touch the elements alone, while conversion to
 * a circle needs a real one because it exchanges list entries. The guide line test goes through
 * the history and a fake editor, whose journal shows the calls it received.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "FakeEditor.h"
#include "graphics/animation/CAnimation.h"
#include "graphics/animation/CGraphicAnimationImage.h"
#include "graphics/components/operations/COperationAssignElement.h"
#include "graphics/components/operations/COperationChangeAnimation.h"
#include "graphics/components/operations/COperationClearElement.h"
#include "graphics/components/operations/COperationConvertToTextCircle.h"
#include "graphics/components/operations/COperationGuideline.h"
#include "graphics/components/operations/COperationHistory.h"
#include "graphics/components/operations/COperationImageChangeBitmap.h"
#include "graphics/components/operations/COperationSetCircleType.h"
#include "graphics/components/operations/COperationSetModified.h"
#include "graphics/components/operations/COperationSetRichTextBuffer.h"
#include "graphics/components/operations/COperationSetScaleMargins.h"
#include "graphics/elements/CDrawingElements.h"
#include "graphics/elements/CGraphicMirror.h"
#include "graphics/elements/image/CGraphicImage.h"
#include "graphics/elements/text/CGraphicText.h"
#include "veko/errors/CException.h"

namespace gc = graphics::components;
using graphics::CGraphicContainer;
using graphics::CGraphicElement;

namespace {

// The bitmap test gives its two pictures different widths, 8 and 3, so a width check is enough to
// tell which one an image holds.
wxBitmap filled(int w, int h, const wxColour& colour) {
  wxImage image(w, h);
  image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
  return wxBitmap(image);
}

veko::P<graphics::CGraphicText> textOf(const wxString& words, double w = 40, double h = 10) {
  auto text = veko::makeP<graphics::CGraphicText>();
  text->setText(words, false);
  text->setSize({w, h});
  text->setCenter({50, 50});
  return text;
}

wxString wordsOf(graphics::CGraphicText* text) {
  return text->getRichTextBuffer() ? text->getRichTextBuffer()->GetText() : wxString("<none>");
}

// With no old bitmap given, undo has to take the picture away altogether. The second half gives
// the same operation an old bitmap and repeats the round trip.
TEST(Content, ImageBitmapChangeWithoutOldBitmapUndoesToNoContent) {
  auto container = CGraphicContainer::create();
  auto image = veko::makeP<graphics::CGraphicImage>();
  image->setName("old");
  image->setFileName(wxFileName("/pictures/old.png"));
  container->addElement(image.get());
  auto op = gc::COperationImageChangeBitmap::create(container.get(), "Picture");
  op->addElement(image.get());
  const wxBitmap picture = filled(8, 6, *wxRED);
  op->setNewBitmap(&picture);
  op->setNewName("new");
  op->setNewFile(wxFileName("/pictures/new.png"));
  op->setOldName("old");
  op->setOldFile(wxFileName("/pictures/old.png"));
  ASSERT_TRUE(op->execute());
  ASSERT_NE(image->getBitmap(), nullptr);
  EXPECT_EQ(image->getBitmap()->GetWidth(), 8);
  EXPECT_EQ(image->getName(), "new");
  EXPECT_EQ(image->getFileName().GetFullPath(), "/pictures/new.png");
  op->undo();
  EXPECT_EQ(image->getBitmap(), nullptr);
  EXPECT_EQ(image->getName(), "old");
  EXPECT_EQ(image->getFileName().GetFullPath(), "/pictures/old.png");

  // The width tells the outcomes apart: 8 would mean that undo left the new picture in place, 3
  // that it put in the old bitmap, supplied only after a full execute and undo.
  const wxBitmap former = filled(3, 3, *wxBLUE);
  op->setOldBitmap(&former);
  ASSERT_TRUE(op->execute());
  op->undo();
  ASSERT_NE(image->getBitmap(), nullptr);
  EXPECT_EQ(image->getBitmap()->GetWidth(), 3);
}

TEST(Content, ScaleMarginsAreSetAndRestoredWhole) {
  auto image = veko::makeP<graphics::CGraphicImage>();
  // The two sets fill different fields: top and bottomFactor here, left, right and topFactor
  // below. Copying only the filled fields would leave a mixture, such as a top of 1 after execute,
  // which the checks for zero catch.
  graphics::CScaleMargins before;
  before.top = 1;
  before.bottomFactor = 0.5;
  image->setScaleMargins(before);
  graphics::CScaleMargins margins;
  margins.left = 4;
  margins.right = 3;
  margins.topFactor = 2;
  auto op = gc::COperationSetScaleMargins::create(nullptr, "Margins");
  op->addElement(image.get());
  op->setScaleMargins(margins);
  ASSERT_TRUE(op->execute());
  EXPECT_EQ(image->getScaleMargins().left, 4);
  EXPECT_EQ(image->getScaleMargins().topFactor, 2);
  EXPECT_EQ(image->getScaleMargins().top, 0);
  op->undo();
  EXPECT_EQ(image->getScaleMargins().top, 1);
  EXPECT_EQ(image->getScaleMargins().bottomFactor, 0.5);
  EXPECT_EQ(image->getScaleMargins().left, 0);
}

// Undo returns the size from 70 to 10 but must not bring back the selection state from the time of
// execute, so the target is selected in between.
TEST(Content, AssignUndoKeepsTheSelectionOfTheMoment) {
  auto target = veko::makeP<graphics::CGraphicRectangle>();
  target->setSize({10, 10});
  target->setName("target");
  auto source = veko::makeP<graphics::CGraphicRectangle>();
  source->setSize({70, 30});
  auto op = gc::COperationAssignElement::create(nullptr, "Assign", source.get());
  op->addElement(target.get());
  ASSERT_TRUE(op->execute());
  EXPECT_EQ(target->getSize().x, 70);
  EXPECT_TRUE(target->isModified());
  target->setSelected(true);
  op->undo();
  EXPECT_EQ(target->getSize().x, 10);
  EXPECT_TRUE(target->isSelected());
}

TEST(Content, ClearAndUndoBringTheContentBack) {
  auto text = textOf("kept words");
  auto op = gc::COperationClearElement::create(nullptr, "Clear");
  op->addElement(text.get());
  ASSERT_TRUE(op->execute());
  EXPECT_EQ(text->getRichTextBuffer(), nullptr);
  op->undo();
  EXPECT_EQ(wordsOf(text.get()), "kept words");
}

TEST(Content, SetModifiedRestoresEachFlag) {
  auto a = veko::makeP<graphics::CGraphicRectangle>();
  auto b = veko::makeP<graphics::CGraphicRectangle>();
  // Only b starts out modified, so the two need different values on undo; writing one common value
  // to both would fail for one of them.
  b->setModified(true);
  auto op = gc::COperationSetModified::create(nullptr, "Modified", false);
  op->addElement(a.get());
  op->addElement(b.get());
  ASSERT_TRUE(op->execute());
  EXPECT_FALSE(b->isModified());
  op->undo();
  EXPECT_FALSE(a->isModified());
  EXPECT_TRUE(b->isModified());
}

// The operation returns to the text it found at the beginning, however often it is run. The text
// goes through first, second, first, edited meanwhile, second and first again.
TEST(Content, RichTextKeepsTheFirstTextOverExecuteUndoExecute) {
  auto text = textOf("first");
  auto op = gc::COperationSetRichTextBuffer::create(nullptr, "Text");
  op->addElement(text.get());
  EXPECT_FALSE(op->execute()) << "no buffer set";
  EXPECT_EQ(wordsOf(text.get()), "first");
  auto replacement = textOf("second");
  op->setBuffer(replacement->getRichTextBuffer());
  ASSERT_TRUE(op->execute());
  EXPECT_EQ(wordsOf(text.get()), "second");
  op->undo();
  EXPECT_EQ(wordsOf(text.get()), "first");
  // The final undo gives "first", so this edit is replaced by the second execute without being
  // captured as a new state to return to.
  text->setText("edited meanwhile", false);
  ASSERT_TRUE(op->execute());
  op->undo();
  EXPECT_EQ(wordsOf(text.get()), "first");

  auto blank = veko::makeP<graphics::CGraphicText>();
  auto onBlank = gc::COperationSetRichTextBuffer::create(nullptr, "Text");
  onBlank->addElement(blank.get());
  onBlank->setBuffer(replacement->getRichTextBuffer());
  ASSERT_TRUE(onBlank->execute());
  onBlank->undo();
  EXPECT_EQ(blank->getRichTextBuffer(), nullptr);
}

// The comparisons are by identity: undo must return the very animation object that was set first,
// not an equal copy.
TEST(Content, AnimationIsSwappedAndRestored) {
  auto player = graphics::animation::CGraphicAnimationImage::create();
  auto first = graphics::animation::CAnimation::create();
  auto second = graphics::animation::CAnimation::create();
  player->setAnimation(first.get());
  auto op = gc::COperationChangeAnimation::create(nullptr, "Animation");
  op->addElement(player.get());
  op->setAnimation(second.get());
  ASSERT_TRUE(op->execute());
  EXPECT_EQ(player->getAnimation().get(), static_cast<graphics::animation::IAnimation*>(second.get()));
  op->undo();
  EXPECT_EQ(player->getAnimation().get(), static_cast<graphics::animation::IAnimation*>(first.get()));
}

TEST(Content, CircleTypesAreRestoredPerElement) {
  std::vector<veko::P<graphics::CGraphicTextCircle>> circles;
  // The 99 is overridden by setCircleType(1) before execute, so seeing 1 in the loop below shows
  // that the setter wins over the value given at creation.
  auto op = gc::COperationSetCircleType::create(nullptr, "Circle", 99);
  // The middle circle already has the target type. Undo must return 0, 1, 0; giving all circles
  // the first one's old type would turn the middle one into 0.
  for (int type : {0, 1, 0}) {
    circles.push_back(veko::makeP<graphics::CGraphicTextCircle>());
    circles.back()->setCircleType(type);
    op->addElement(circles.back().get());
  }
  op->setCircleType(1);
  ASSERT_TRUE(op->execute());
  for (const auto& c : circles) EXPECT_EQ(c->getCircleType(), 1);
  op->undo();
  EXPECT_EQ(circles[0]->getCircleType(), 0);
  EXPECT_EQ(circles[1]->getCircleType(), 1);
  EXPECT_EQ(circles[2]->getCircleType(), 0);
}

// The same text sits in two lists: at index 1 of the page, and at index 0 of the document held by
// the mirror on that page. Only the page is handed to the operation, so it must reach the second
// list through the mirror.
TEST(Content, TextBecomesACircleAtItsCentreAlsoInNestedLists) {
  auto page = graphics::CGraphicDocument::create();
  auto reflected = graphics::CGraphicDocument::create();
  auto before = veko::makeP<graphics::CGraphicRectangle>();
  auto text = textOf("round", 200, 80);
  text->setCenter({120, 70});
  auto token = veko::makeP<graphics::CGraphicRectangle>();
  text->setAttachment(token.get());
  text->setAttachmentValue(42);
  auto mirror = veko::makeP<graphics::CGraphicMirror>();
  ASSERT_TRUE(mirror->setDocument(reflected.get()));
  // The rectangle puts the text at index 1, with the mirror behind it at 2. If the text were
  // removed and the circle appended, index 1 would hold the mirror.
  page->addElement(before.get());
  page->addElement(text.get());
  page->addElement(mirror.get());
  reflected->addElement(text.get());

  auto op = gc::COperationConvertToTextCircle::create(page.get(), "Convert");
  op->addElement(text.get());
  EXPECT_EQ(op->getKind(), 5);
  EXPECT_TRUE(op->clearsSelection());
  ASSERT_TRUE(op->execute());
  auto circle = op->getReplacement(text.get());
  ASSERT_TRUE(circle);
  EXPECT_EQ(page->getElement(1).get(), circle.get());
  EXPECT_EQ(reflected->getElement(0).get(), circle.get());
  // The text's 200 by 80 is not carried over: the circle measures 100 by 100, while its centre
  // stays at (120, 70).
  EXPECT_DOUBLE_EQ(circle->getSize().x, 100);
  EXPECT_DOUBLE_EQ(circle->getSize().y, 100);
  EXPECT_DOUBLE_EQ(circle->getCenter().x, 120);
  EXPECT_DOUBLE_EQ(circle->getCenter().y, 70);
  EXPECT_EQ(wordsOf(circle.get()), "round");
  EXPECT_EQ(circle->getAttachment().get(), static_cast<veko::IBase*>(token.get()));
  EXPECT_EQ(circle->getAttachmentValue(), 42);
  op->undo();
  EXPECT_EQ(page->getElement(1).get(), text.get());
  EXPECT_EQ(reflected->getElement(0).get(), text.get());
  EXPECT_EQ(page->getElementCount(), 3);
  ASSERT_TRUE(op->execute());
  // The handle circle still keeps the first circle alive, so its address cannot be reused and a
  // different pointer really means a different object.
  EXPECT_NE(op->getReplacement(text.get()).get(), circle.get()) << "a redo builds new circles";
}

// Every content operation given a list whose second element is of the
// wrong kind must refuse before it touches the first.
TEST(Content, WrongKindIsRefusedBeforeTheFirstChange) {
  // One row per operation: good builds an element it accepts, make builds the operation, and state
  // turns the property at stake into a string, so that rows about different types can share one
  // comparison.
  struct Case {
    const char* name;
    std::function<veko::P<CGraphicElement>()> good;
    std::function<veko::P<gc::COperationElement>()> make;
    std::function<std::string(CGraphicElement*)> state;
  };
  // A plain rectangle is the wrong kind for all five operations, so one serves every row.
  auto stranger = veko::makeP<graphics::CGraphicRectangle>();
  graphics::CScaleMargins margins;
  margins.left = 9;
  const Case cases[] = {
      {"scale margins", [] { return veko::P<CGraphicElement>(veko::makeP<graphics::CGraphicImage>()); },
       [&] {
         auto op = gc::COperationSetScaleMargins::create(nullptr, "m");
         op->setScaleMargins(margins);
         return veko::P<gc::COperationElement>(op);
       },
       [](CGraphicElement* e) {
         return std::to_string(veko::castTo<graphics::CGraphicImage>(e)->getScaleMargins().left);
       }},
      {"bitmap", [] { return veko::P<CGraphicElement>(veko::makeP<graphics::CGraphicImage>()); },
       [] {
         auto op = gc::COperationImageChangeBitmap::create(nullptr, "b");
         op->setNewName("changed");
         return veko::P<gc::COperationElement>(op);
       },
       [](CGraphicElement* e) { return e->getName().ToStdString(); }},
      {"animation", [] { return veko::P<CGraphicElement>(graphics::animation::CGraphicAnimationImage::create()); },
       [] {
         auto op = gc::COperationChangeAnimation::create(nullptr, "a");
         op->setAnimation(graphics::animation::CAnimation::create().get());
         return veko::P<gc::COperationElement>(op);
       },
       [](CGraphicElement* e) {
         return std::string(veko::castTo<graphics::animation::CGraphicAnimationImage>(e)->hasAnimation() ? "set"
                                                                                                          : "none");
       }},
      {"circle type", [] { return veko::P<CGraphicElement>(veko::makeP<graphics::CGraphicTextCircle>()); },
       [] {
         auto op = gc::COperationSetCircleType::create(nullptr, "c");
         op->setCircleType(3);
         return veko::P<gc::COperationElement>(op);
       },
       [](CGraphicElement* e) {
         return std::to_string(veko::castTo<graphics::CGraphicTextCircle>(e)->getCircleType());
       }},
      {"conversion", [] { return veko::P<CGraphicElement>(textOf("t")); },
       [] { return veko::P<gc::COperationElement>(gc::COperationConvertToTextCircle::create(nullptr, "v")); },
       [](CGraphicElement* e) { return std::to_string(e->getType()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto good = c.good();
    auto container = CGraphicContainer::create();
    container->addElement(good.get());
    container->addElement(stranger.get());
    auto op = c.make();
    // Conversion needs the container to replace in; the others ignore it.
    if (c.name == std::string("conversion")) op = gc::COperationConvertToTextCircle::create(container.get(), "v");
    // The acceptable element has to come first: an operation that checked and changed one element
    // at a time would already have altered it on meeting the stranger.
    op->addElement(good.get());
    op->addElement(stranger.get());
    const std::string before = c.state(good.get());
    EXPECT_THROW(op->execute(), veko::CCastError);
    EXPECT_EQ(c.state(good.get()), before);
    // For conversion this is the check that counts: a replaced text keeps its own type, so state
    // would not change, but index 0 would then hold a circle.
    EXPECT_EQ(container->getElement(0).get(), good.get());
  }
}

// After each undo or redo that brings a line back, the editor must hold the very object created
// here, not a copy. The editor is declared first and thus destroyed last, after the operations
// that were given its address.
TEST(Guides, AddedUndoneAndRedoneIsTheSameObject) {
  opstest::CFakeEditor editor;
  auto line = gc::createGuideLine(1);
  auto add = gc::COperationAddGuideline::create("Add Guideline", line.get());
  EXPECT_FALSE(add->execute()) << "no editor bound yet";
  add->setEditor(&editor);
  auto history = gc::COperationHistory::create();
  ASSERT_TRUE(history->add(add.get()));
  ASSERT_EQ(editor.getGuideLineCount(), 1);
  EXPECT_EQ(editor.getGuideLine(0).get(), line.get());
  history->undo();
  EXPECT_EQ(editor.getGuideLineCount(), 0);
  ASSERT_TRUE(history->redo());
  ASSERT_EQ(editor.getGuideLineCount(), 1);
  EXPECT_EQ(editor.getGuideLine(0).get(), line.get());

  auto remove = gc::COperationRemoveGuideline::create("Remove Guideline", line.get());
  remove->setEditor(&editor);
  ASSERT_TRUE(history->add(remove.get()));
  EXPECT_EQ(editor.getGuideLineCount(), 0);
  history->undo();
  ASSERT_EQ(editor.getGuideLineCount(), 1);
  EXPECT_EQ(editor.getGuideLine(0).get(), line.get());
  // The entries come from add, its undo, its redo, remove and its undo, in that order. Each
  // operation undoes itself through the editor call that the other one executes with.
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"add", "remove", "add", "remove", "add"}));
}

} // namespace
