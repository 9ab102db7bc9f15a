/*
 * Checks operations that move, resize, turn, reorder, insert, delete and group elements of a
 * container, and the stack that joins several operations into one. A small page of lettered boxes
 * is the common starting point, so an order can be written as a string such as "BACD". Tests
 * execute an operation directly or through the history, compare the result and then undo it. The
 * order in which elements are added to an operation is part of the input, because reordering
 * depends on it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/animation/CAnimation.h"
#include "graphics/animation/CGraphicAnimationImage.h"
#include "graphics/components/operations/COperationDeleteElement.h"
#include "graphics/components/operations/COperationFrontBack.h"
#include "graphics/components/operations/COperationGroupElements.h"
#include "graphics/components/operations/COperationHistory.h"
#include "graphics/components/operations/COperationMirror.h"
#include "graphics/components/operations/COperationMove.h"
#include "graphics/components/operations/COperationNewElement.h"
#include "graphics/components/operations/COperationResize.h"
#include "graphics/components/operations/COperationRotate.h"
#include "graphics/components/operations/COperationStackElement.h"
#include "graphics/elements/CDrawingElements.h"

namespace gc = graphics::components;
using graphics::CGraphicContainer;
using graphics::CGraphicElement;
using graphics::CPointD;

namespace {

veko::P<CGraphicElement> box(const std::string& name, double cx, double cy, double w = 20, double h = 10) {
  veko::P<CGraphicElement> element = veko::makeP<graphics::CGraphicRectangle>();
  element->setName(wxString(name));
  element->setSize({w, h});
  element->setCenter({cx, cy});
  return element;
}

// A container holding boxes named by the letters of names, in that order.
struct Page {
  veko::P<CGraphicContainer> container = CGraphicContainer::create();
  std::vector<veko::P<CGraphicElement>> boxes;
  explicit Page(const std::string& names) {
    // Centres lie 30 apart at height 20: A at 10, B at 40, C at 70, D at 100. Later checks rely on
    // these numbers.
    double x = 10;
    for (char c : names) {
      boxes.push_back(box(std::string(1, c), x, 20));
      container->addElement(boxes.back().get());
      x += 30;
    }
  }
  // Turns a letter into an index by its distance from the first name: on "ABCD", 'C' gives 2. This
  // works only for a page whose names are consecutive letters, and an empty page must not be
  // indexed because it has no first name.
  CGraphicElement* operator[](char name) { return boxes.at(size_t(name - names().front())).get(); }
  // Reads the boxes in creation order, not the container, so looking up a box by letter still
  // works after it was moved or deleted.
  std::string names() const {
    std::string all;
    for (const auto& b : boxes) all += b->getName().ToStdString();
    return all;
  }
  std::string order() const {
    std::string result;
    for (int i = 0; i < container->getElementCount(); ++i) result += container->getElement(i)->getName().ToStdString();
    return result;
  }
};

// The comparisons are exact, so undo has to put back saved centres rather than subtract the
// offset. For B, 0.1 - 5 + 5 in doubles gives about 0.09999999999999964 instead of 0.1.
TEST(Geometry, MoveAndUndoRestoreCentresExactly) {
  Page page("AB");
  page['A']->setCenter({12.3, 45.6});
  page['B']->setCenter({-7.25, 0.1});
  auto move = gc::COperationMove::create(page.container.get(), "Move");
  move->addElement(page['A']);
  move->addElement(page['B']);
  move->setOffset(10, -5);
  auto history = gc::COperationHistory::create();
  ASSERT_TRUE(history->add(move.get()));
  EXPECT_EQ(page['A']->getCenter().x, 12.3 + 10);
  EXPECT_EQ(page['A']->getCenter().y, 45.6 - 5);
  history->undo();
  EXPECT_EQ(page['A']->getCenter().x, 12.3);
  EXPECT_EQ(page['A']->getCenter().y, 45.6);
  EXPECT_EQ(page['B']->getCenter().x, -7.25);
  EXPECT_EQ(page['B']->getCenter().y, 0.1);
  EXPECT_TRUE(history->redo());
  EXPECT_EQ(page['B']->getCenter().x, -7.25 + 10);
  EXPECT_EQ(page['B']->getCenter().y, 0.1 - 5);
}

TEST(Geometry, MoveAndResizeWithoutElementsAreNotRecorded) {
  Page page("");
  auto history = gc::COperationHistory::create();
  auto move = gc::COperationMove::create(page.container.get(), "Move");
  move->setOffset(1, 1);
  auto resize = gc::COperationResize::create(page.container.get(), "Resize", 0);
  resize->setDelta(1, 1);
  EXPECT_FALSE(history->add(move.get()));
  EXPECT_FALSE(history->add(resize.get()));
  // Rotate differs from the two above: with an empty list it still answers true. It is executed
  // directly, so it does not disturb the check that the history stayed empty.
  EXPECT_TRUE(gc::COperationRotate::create(page.container.get(), "Rotate", 5)->execute());
  EXPECT_FALSE(history->canUndo());
}

TEST(Geometry, ResizeByMode) {
  struct Case {
    int mode;
    CPointD after;
  };
  // From 20 by 10 and a delta of (5, -3), modes 0 and 1 give 25 by 7. Modes 2 and -1 leave the
  // size alone, yet execute still answers true for them.
  const Case cases[] = {{0, {25, 7}}, {1, {25, 7}}, {2, {20, 10}}, {-1, {20, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Page page("A");
    auto resize = gc::COperationResize::create(page.container.get(), "Resize", c.mode);
    resize->addElement(page['A']);
    resize->setDelta(5, -3);
    EXPECT_TRUE(resize->execute());
    EXPECT_EQ(page['A']->getSize().x, c.after.x);
    EXPECT_EQ(page['A']->getSize().y, c.after.y);
    resize->undo();
    EXPECT_EQ(page['A']->getSize().x, 20);
    EXPECT_EQ(page['A']->getSize().y, 10);
  }
}

// Unlike the move test this one compares with a small tolerance, which leaves room for an undo
// that computes 75 - 45 instead of restoring a saved angle.
TEST(Geometry, RotateAddsAndUndoSubtracts) {
  Page page("AB");
  page['B']->setRotation(30);
  auto rotate = gc::COperationRotate::create(page.container.get(), "Rotate", 45);
  rotate->addElement(page['A']);
  rotate->addElement(page['B']);
  ASSERT_TRUE(rotate->execute());
  EXPECT_DOUBLE_EQ(page['A']->getRotation(), 45);
  EXPECT_DOUBLE_EQ(page['B']->getRotation(), 75);
  rotate->undo();
  EXPECT_DOUBLE_EQ(page['A']->getRotation(), 0);
  EXPECT_DOUBLE_EQ(page['B']->getRotation(), 30);
}

TEST(Mirror, SetsTargetsAndUndoRestoresEachElementsOwnState) {
  Page page("AB");
  // A already shows the target state on axis 0; undo must leave it so.
  page['A']->setMirrored(0, true);
  auto mirror = gc::COperationMirror::create(page.container.get(), "Flip");
  mirror->addElement(page['A']);
  mirror->addElement(page['B']);
  // This names a state to reach and does not toggle: A is already mirrored on axis 0 and stays so,
  // while B changes.
  mirror->setMirror(0, true);
  ASSERT_TRUE(mirror->execute());
  EXPECT_TRUE(page['A']->isMirrored(0));
  EXPECT_TRUE(page['B']->isMirrored(0));
  EXPECT_FALSE(page['B']->isMirrored(1));
  mirror->undo();
  EXPECT_TRUE(page['A']->isMirrored(0));
  EXPECT_FALSE(page['B']->isMirrored(0));
  EXPECT_FALSE(page['A']->isMirrored(1));
}

// No axis is requested here, so execute succeeds without changing either one.
TEST(Mirror, UntouchedAxesStayAsTheyAre) {
  Page page("A");
  page['A']->setMirrored(1, true);
  auto mirror = gc::COperationMirror::create(page.container.get(), "Flip");
  mirror->addElement(page['A']);
  EXPECT_TRUE(mirror->execute());
  EXPECT_FALSE(page['A']->isMirrored(0));
  EXPECT_TRUE(page['A']->isMirrored(1));
  mirror->undo();
  EXPECT_TRUE(page['A']->isMirrored(1));
}

TEST(Order, FrontAndBackAndTheirUndo) {
  struct Case {
    const char* moved;
    int toFront;
    const char* after;
  };
  // Each case starts from ABCD; undo must give ABCD back in every order.
  const Case cases[] = {
      {"AB", 0, "BACD"}, {"BD", 0, "DBAC"}, {"DB", 0, "BDAC"}, {"CA", 0, "ACBD"},
      {"AC", 1, "BDAC"}, {"CA", 1, "BDCA"}, {"D", 1, "ABCD"},  {"A", 0, "ABCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.moved) + (c.toFront ? " to front" : " to back"));
    Page page("ABCD");
    auto op = gc::COperationFrontBack::create(page.container.get(), "Order", c.toFront);
    // Elements are moved one after another in the order they are added. "BD" to the back goes from
    // ABCD to BACD and then DBAC, because each goes to index 0; "CA" to the front goes to ABDC and
    // then BDCA, because each goes to the end.
    for (const char* m = c.moved; *m; ++m) op->addElement(page[*m]);
    EXPECT_EQ(op->getKind(), 4);
    ASSERT_TRUE(op->execute());
    EXPECT_EQ(page.order(), c.after);
    op->undo();
    EXPECT_EQ(page.order(), "ABCD");
    // A redo captures afresh and still undoes exactly.
    ASSERT_TRUE(op->execute());
    EXPECT_EQ(page.order(), c.after);
    op->undo();
    EXPECT_EQ(page.order(), "ABCD");
  }
}

// The new box is not one of the page's own, and order() still shows it because it reads the
// container.
TEST(Order, NewElementsAppendAndUndoRemovesThem) {
  Page page("AB");
  auto extra = box("X", 0, 0);
  auto op = gc::COperationNewElement::create(page.container.get(), "Insert");
  op->addElement(extra.get());
  EXPECT_EQ(op->getKind(), 2);
  ASSERT_TRUE(op->execute());
  EXPECT_EQ(page.order(), "ABX");
  op->undo();
  EXPECT_EQ(page.order(), "AB");
}

// Sets come in ascending, descending and mixed order because the indexes depend on each other.
// After deleting D and B, AC is left: B must return to index 1 before D can take index 3.
TEST(Order, DeleteAndUndoPutEveryElementBackAtItsIndex) {
  const char* sets[] = {"B", "BD", "DB", "CA", "AD", "DCBA"};
  for (const char* set : sets) {
    SCOPED_TRACE(set);
    Page page("ABCD");
    auto op = gc::COperationDeleteElement::create(page.container.get(), "Delete");
    for (const char* m = set; *m; ++m) op->addElement(page[*m]);
    EXPECT_EQ(op->getKind(), 3);
    ASSERT_TRUE(op->execute());
    for (const char* m = set; *m; ++m) EXPECT_EQ(page.container->indexOf(page[*m]), -1);
    op->undo();
    EXPECT_EQ(page.order(), "ABCD");
  }
}

TEST(Order, DeletingAPlayingAnimationStopsItAndUndoRestoresItStopped) {
  Page page("AB");
  auto animation = graphics::animation::CAnimation::create();
  wxBitmap frame(4, 4, 24);
  animation->addFrame(frame);
  animation->addFrame(frame);
  auto player = graphics::animation::CGraphicAnimationImage::create();
  player->setName("anim");
  player->setAnimation(animation.get());
  page.container->addElement(player.get());
  // Appended at index 2, the player is moved between A and B, so an undo that merely appended it
  // would be noticed.
  page.container->moveElementTo(player.get(), 1);
  player->startAnimation();
  // Without this the later checks for a stopped animation would also pass if it had never started.
  ASSERT_TRUE(player->isAnimating());

  auto op = gc::COperationDeleteElement::create(page.container.get(), "Delete");
  op->addElement(player.get());
  ASSERT_TRUE(op->execute());
  EXPECT_FALSE(player->isAnimating());
  EXPECT_EQ(page.container->indexOf(player.get()), -1);
  op->undo();
  EXPECT_EQ(page.container->indexOf(player.get()), 1);
  EXPECT_FALSE(player->isAnimating());
}

TEST(Groups, NewGroupIsOneAboveEveryGroupInTheContainer) {
  Page page("ABCD");
  // The highest number belongs to C, which is not being grouped. Looking only at A and B would
  // give 2 + 1 = 3, a group D is already in; looking at the whole container gives 7 + 1 = 8.
  page['C']->addToGroup(7);
  page['D']->addToGroup(3);
  page['A']->addToGroup(2);
  auto group = gc::COperationGroupElements::create(page.container.get(), "Group");
  group->addElement(page['A']);
  group->addElement(page['B']);
  ASSERT_TRUE(group->execute());
  EXPECT_EQ(group->getGroupNumber(), 8);
  EXPECT_EQ(page['A']->getGroups(), (std::vector<int32_t>{2, 8}));
  EXPECT_EQ(page['B']->getGroups(), (std::vector<int32_t>{8}));
  EXPECT_FALSE(page['C']->sharesGroupWith(page['A']));
  group->undo();
  EXPECT_EQ(page['A']->getGroups(), (std::vector<int32_t>{2}));
  EXPECT_TRUE(page['B']->getGroups().empty());

  // A second group made at once must not join the first.
  ASSERT_TRUE(group->execute());
  auto other = gc::COperationGroupElements::create(page.container.get(), "Group");
  other->addElement(page['C']);
  other->addElement(page['D']);
  ASSERT_TRUE(other->execute());
  EXPECT_EQ(other->getGroupNumber(), 9);
  EXPECT_FALSE(page['C']->sharesGroupWith(page['B']));
}

TEST(Groups, UngroupLeavesTheListedGroupsAndUndoRejoins) {
  Page page("AB");
  page['A']->addToGroup(4);
  page['A']->addToGroup(5);
  page['B']->addToGroup(4);
  auto ungroup = gc::COperationUngroupElements::create(page.container.get(), "Ungroup");
  ungroup->addElement(page['A']);
  ungroup->addElement(page['B']);
  ungroup->addGroupId(4);
  ASSERT_TRUE(ungroup->execute());
  EXPECT_EQ(page['A']->getGroups(), (std::vector<int32_t>{5}));
  EXPECT_TRUE(page['B']->getGroups().empty());
  ungroup->undo();
  // The comparison includes the order, so simply appending 4 behind the remaining 5 would not
  // pass.
  EXPECT_EQ(page['A']->getGroups(), (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(page['B']->getGroups(), (std::vector<int32_t>{4}));
}

// A part of a stack that writes its calls into a journal.
class CPart : public gc::COperation {
public:
  // The base class is built before the members, so it reads the name parameter before the member
  // initialiser moves from it.
  CPart(std::string name, std::vector<std::string>* journal, bool answer, bool throws = false)
      : COperation(wxString(name)), name(std::move(name)), journal(journal), answer(answer), throws(throws) {}
  bool execute() override {
    // Written before the throw or the answer, so a failed attempt also leaves its "do" entry.
    journal->push_back("do " + name);
    if (throws) throw std::runtime_error("part failed");
    return answer;
  }
  void undo() override { journal->push_back("undo " + name); }
  std::string name;
  std::vector<std::string>* journal;
  bool answer;
  bool throws;
};

// When the second part fails, the first is undone, the failed one is not, and the third never
// runs. An exception leads to the same rollback and then passes on through the history, which
// records nothing in either case.
TEST(Stack, AllOrNothing) {
  using Journal = std::vector<std::string>;
  struct Case {
    const char* name;
    bool throws;
    Journal expected;
  };
  const Case cases[] = {
      {"second answers false", false, {"do 1", "do 2", "undo 1"}},
      {"second throws", true, {"do 1", "do 2", "undo 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    Page page("A");
    auto stack = gc::COperationStackElement::create(page.container.get(), "Stack");
    // The handles made here end with each statement, so the parts live on only through the stack.
    stack->addOperation(veko::makeP<CPart>("1", &journal, true).get(), false);
    stack->addOperation(veko::makeP<CPart>("2", &journal, false, c.throws).get(), false);
    stack->addOperation(veko::makeP<CPart>("3", &journal, true).get(), false);
    auto history = gc::COperationHistory::create();
    if (c.throws) {
      EXPECT_THROW(history->add(stack.get()), std::runtime_error);
    } else {
      EXPECT_FALSE(history->add(stack.get()));
    }
    EXPECT_EQ(journal, c.expected);
    EXPECT_FALSE(history->canUndo());
  }
}

TEST(Stack, UndoesInReverseAndGivesItsElementsToParts) {
  Page page("AB");
  auto stack = gc::COperationStackElement::create(page.container.get(), "Resize");
  stack->addElement(page['A']);
  stack->addElement(page['B']);
  auto move = gc::COperationMove::create(page.container.get(), "Move");
  move->setOffset(3, 4);
  auto resize = gc::COperationResize::create(page.container.get(), "Resize", 0);
  resize->setDelta(2, 2);
  // With true, the part receives the elements already listed in the stack; both parts have them
  // before execute is called.
  stack->addOperation(move.get(), true);
  stack->addOperation(resize.get(), true);
  EXPECT_EQ(stack->getOperationCount(), 2);
  EXPECT_EQ(move->getElementCount(), 2);
  EXPECT_EQ(resize->getElement(1).get(), page['B']);
  EXPECT_EQ(stack->getKind(), 0);
  ASSERT_TRUE(stack->execute());
  // B starts at x 40 and 20 wide, so both parts have run once: the move adds 3 and the resize adds
  // 2.
  EXPECT_EQ(page['B']->getCenter().x, 40 + 3);
  EXPECT_EQ(page['B']->getSize().x, 22);
  stack->undo();
  EXPECT_EQ(page['B']->getCenter().x, 40);
  EXPECT_EQ(page['B']->getSize().x, 20);

  std::vector<std::string> journal;
  auto order = gc::COperationStackElement::create(page.container.get(), "Order");
  order->addOperation(veko::makeP<CPart>("1", &journal, true).get(), false);
  order->addOperation(veko::makeP<CPart>("2", &journal, true).get(), false);
  ASSERT_TRUE(order->execute());
  order->undo();
  EXPECT_EQ(journal, (std::vector<std::string>{"do 1", "do 2", "undo 2", "undo 1"}));
  // An empty stack counts as success, unlike a move or resize without elements.
  EXPECT_TRUE(gc::COperationStackElement::create(page.container.get(), "Empty")->execute());
}

} // namespace
