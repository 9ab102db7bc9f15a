/*
 * Pins down how CLayoutGroup keeps its items, size hint and parent links, and how it runs a layout
 * with and without a manager. The items are themselves layout groups that count passes and record
 * placements while still calling the base class. Each test builds its own group, so the tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiFakes.h"
#include "veko/gui/layout/CLayoutGroup.h"

namespace veko::test {

namespace {

using gui::CLayoutGroup;
using gui::ILayoutItem;
using gui::SPoint;
using gui::SSizeHint;

// An item that reports a change on its first `changes` passes and records
// where it was placed.
class CItem : public CLayoutGroup {
public:
  CItem(const char* name, int changes = 0) : changes(changes) { setName(String::fromLatin1(name)); }
  bool layoutPass(int32_t kind) override {
    // Counted before the comparison, so with changes = 2 the calls answer true, true, false. The
    // base class still does its pass, but its answer is dropped in favour of the scripted one.
    ++passes;
    CLayoutGroup::layoutPass(kind);
    return passes <= changes;
  }
  void placeAt(const SPoint& position) override {
    // One entry for each call, so the length of the list also shows how often the item was placed.
    placedAt.push_back(position);
    CLayoutGroup::placeAt(position);
  }
  int changes;
  int passes = 0;
  std::vector<SPoint> placedAt;
};

// Turns the item order into plain strings, so a failed comparison prints readable names.
std::vector<std::string> names(CLayoutGroup& group) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < group.getItemCount(); ++i) out.push_back(group.getItem(i)->getName().toStdString());
  return out;
}

} // namespace

TEST(LayoutGroupTest, ANewHintIsZeroWithBothFlagsAndPrepareClearsTheFlags) {
  P<CLayoutGroup> group = makeP<CLayoutGroup>();
  EXPECT_EQ(group->getSizeHint(), (SSizeHint{0, 0, true, true}));
  group->prepareLayout();
  EXPECT_EQ(group->getSizeHint(), (SSizeHint{0, 0, false, false}));
  group->setSizeHint({30, 40, true, false});
  EXPECT_EQ(group->getSizeHint(), (SSizeHint{30, 40, true, false}));
}

TEST(LayoutGroupTest, WithoutAManagerTheComputedHintIsZeroWhateverTheItems) {
  P<CLayoutGroup> group = makeP<CLayoutGroup>();
  P<CItem> item = makeP<CItem>("a");
  item->setSizeHint({100, 50, false, false});
  group->addItem(item.get(), nullptr);
  // The item's 100 by 50 does not enter the result. AManagerTakesOverThePasses makes the same kind
  // of call with a manager, whose hint is returned instead.
  EXPECT_EQ(group->computeSizeHint(1), (SSizeHint{0, 0, true, true}));
}

TEST(LayoutGroupTest, AddItemInsertsBeforeTheGivenItemOrAppends) {
  P<CLayoutGroup> group = makeP<CLayoutGroup>();
  P<CItem> a = makeP<CItem>("a"), b = makeP<CItem>("b"), c = makeP<CItem>("c"), d = makeP<CItem>("d"), x = makeP<CItem>("x");
  group->addItem(a.get(), nullptr);
  group->addItem(b.get(), nullptr);
  group->addItem(c.get(), b.get());
  EXPECT_EQ(names(*group), (std::vector<std::string>{"a", "c", "b"}));
  group->addItem(d.get(), nullptr);
  // An item of no group of ours counts as none.
  group->addItem(x.get(), makeP<CItem>("stranger").get());
  // x comes last, just as with a null item. The temporary stranger lives until the end of the
  // addItem statement, so its pointer is valid during that call.
  EXPECT_EQ(names(*group), (std::vector<std::string>{"a", "c", "b", "d", "x"}));
  EXPECT_EQ(c->getParentGroup().get(), static_cast<gui::ILayoutGroup*>(group.get()));
}

TEST(LayoutGroupTest, RemovingANonItemStillClearsItsParentGroupAndAnswersFalse) {
  P<CLayoutGroup> group = makeP<CLayoutGroup>();
  P<CItem> stray = makeP<CItem>("stray");
  // Sets only the link from item to group; the group's own list does not contain stray. removeItem
  // must clear that link even though it finds nothing to remove.
  stray->setParentGroup(group.get());
  EXPECT_FALSE(group->removeItem(stray.get()));
  EXPECT_EQ(stray->getParentGroup(), nullptr);

  P<CItem> item = makeP<CItem>("item");
  group->addItem(item.get(), nullptr);
  EXPECT_TRUE(group->removeItem(item.get()));
  EXPECT_EQ(group->getItemCount(), 0);
  EXPECT_EQ(item->getParentGroup(), nullptr);
}

TEST(LayoutGroupTest, DoLayoutWithoutAManagerPassesUntilNothingChangesThenPlacesItemsWhereTheyAre) {
  P<CLayoutGroup> group = makeP<CLayoutGroup>();
  group->setRect({5, 6, 200, 100});
  // Reports a change on passes 1 and 2, so the third round is the first quiet one and ends the
  // loop.
  P<CItem> first = makeP<CItem>("first", 2);
  P<CItem> second = makeP<CItem>("second", 0);
  first->setPosition({10, 20});
  second->setPosition({30, 40});
  group->addItem(first.get(), nullptr);
  group->addItem(second.get(), nullptr);

  group->doLayout();

  EXPECT_EQ(first->passes, 3);
  // second never reports a change, yet it takes part in all three rounds: a change in one item
  // repeats the pass for the others too.
  EXPECT_EQ(second->passes, 3);
  // A single entry shows that placing happens once, not after each round.
  EXPECT_EQ(first->placedAt, (std::vector<SPoint>{{10, 20}}));
  EXPECT_EQ(second->placedAt, (std::vector<SPoint>{{30, 40}}));
  // The group's own hint became its size, so placing keeps its rectangle.
  EXPECT_EQ(group->getRect(), (CRect{5, 6, 200, 100}));
  EXPECT_EQ(group->getSizeHint(), (SSizeHint{200, 100, true, true}));
}

TEST(LayoutGroupTest, FindItemLooksIntoSubGroupsOnlyWhenRecursiveAndPrefersADirectItem) {
  P<CLayoutGroup> group = makeP<CLayoutGroup>();
  P<gui::ILayoutGroup> sub = group->createSubGroup(nullptr, nullptr, nullptr);
  P<CItem> deep = makeP<CItem>("wanted");
  P<CItem> only = makeP<CItem>("deepOnly");
  sub->addItem(deep.get(), nullptr);
  sub->addItem(only.get(), nullptr);
  P<CItem> direct = makeP<CItem>("wanted");
  group->addItem(direct.get(), nullptr);

  // Without the recursive flag an item inside sub is not found, although sub itself belongs to the
  // group.
  EXPECT_EQ(group->findItem(String::fromLatin1("deepOnly"), false), nullptr);
  EXPECT_EQ(group->findItem(String::fromLatin1("deepOnly"), true).get(), static_cast<ILayoutItem*>(only.get()));
  // The deeper one lies under an earlier item, yet the direct one wins.
  EXPECT_EQ(group->findItem(String::fromLatin1("wanted"), true).get(), static_cast<ILayoutItem*>(direct.get()));
  // Names are compared with regard to case.
  EXPECT_EQ(group->findItem(String::fromLatin1("Wanted"), true), nullptr);
}

TEST(LayoutGroupTest, DissolvingASubGroupMovesItsItemsToTheTarget) {
  P<CLayoutGroup> group = makeP<CLayoutGroup>();
  P<CItem> a = makeP<CItem>("a");
  group->addItem(a.get(), nullptr);
  P<gui::ILayoutGroup> sub = group->createSubGroup(nullptr, nullptr, a.get());
  P<CItem> b = makeP<CItem>("b"), c = makeP<CItem>("c");
  sub->addItem(b.get(), nullptr);
  sub->addItem(c.get(), nullptr);

  // A group that is not an item here is refused, and the count of 2, a and sub, shows that nothing
  // was moved or removed.
  EXPECT_FALSE(group->dissolveSubGroup(makeP<CLayoutGroup>().get(), nullptr));
  EXPECT_EQ(group->getItemCount(), 2);

  EXPECT_TRUE(group->dissolveSubGroup(sub.get(), nullptr));
  // b and c keep their order and land after a, because no item was given to insert them before.
  // sub itself is gone from the list.
  EXPECT_EQ(names(*group), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(b->getParentGroup().get(), static_cast<gui::ILayoutGroup*>(group.get()));
}

TEST(LayoutGroupTest, AManagerTakesOverThePasses) {
  P<CLayoutGroup> group = makeP<CLayoutGroup>();
  P<CFakeLayout> layout = makeP<CFakeLayout>();
  layout->hint = {70, 80, true, false};
  // One queued answer: the first pass reports a change, and the second finds the queue empty and
  // reports none.
  layout->passAnswers = {true};
  // Would report changes on its first five passes, so the false answer below and the pass count of
  // 0 show that the group asks the manager and not its items.
  P<CItem> item = makeP<CItem>("item", 5);
  group->addItem(item.get(), nullptr);
  group->setLayout(layout.get());
  EXPECT_EQ(layout->client, static_cast<gui::ILayoutClient*>(group.get()));

  group->prepareLayout();
  EXPECT_TRUE(group->layoutPass(0));
  EXPECT_FALSE(group->layoutPass(0));
  EXPECT_EQ(item->passes, 0);
  EXPECT_EQ(group->computeSizeHint(2), (SSizeHint{70, 80, true, false}));
  group->setRect({3, 4, 50, 60});
  group->doLayout();
  // The manager receives the group's rectangle with its position, not one that starts at 0,0.
  EXPECT_EQ(layout->lastLayout, (CRect{3, 4, 50, 60}));
  EXPECT_EQ(layout->count("doLayout"), 1u);
  // The one "prepare" comes from the explicit prepareLayout above; doLayout hands over to the
  // manager without adding another.
  EXPECT_EQ(layout->count("prepare"), 1u);

  P<CFakeLayout> next = makeP<CFakeLayout>();
  group->setLayout(next.get());
  // Setting a new manager detaches the old one, which must not keep a pointer to a group it no
  // longer serves.
  EXPECT_EQ(layout->calls.back(), "setClient null");
  EXPECT_EQ(layout->client, nullptr);
}

} // namespace veko::test
