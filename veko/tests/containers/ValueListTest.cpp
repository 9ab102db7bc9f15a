/*
 * Checks the value lists through their setters and getters, and the conversion between CDouble and
 * text. The plain list is tested for name case, conversion between boxed number types, defaults,
 * copying and name enumeration. The observable list is tested with recorders that append to one
 * shared log; told() turns that log into a single text and empties it, so an expectation sees just
 * the events since the call before. Destruction counters show when a list or an enumerator lets go
 * of its objects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "containers/TestObjects.h"
#include "veko/containers/CArray.h"
#include "veko/containers/CBoxedValue.h"
#include "veko/containers/CObservableValueList.h"
#include "veko/containers/CValueList.h"
#include "veko/errors/CException.h"

namespace veko {
namespace {

using test::drained;
using test::named;

// The second setInt finds the entry "Width" under "WIDTH", returns false because no name was
// added, and changes the value alone. The first spelling therefore stays the one that getNames
// yields.
TEST(ValueList, CaseInsensitiveNamesKeepTheFirstLetterCase) {
  P<IValueList> list = createValueList();
  EXPECT_FALSE(list->isCaseSensitive());
  EXPECT_TRUE(list->setInt("Width", 1));
  EXPECT_TRUE(list->contains("WIDTH"));
  EXPECT_EQ(list->getInt("wIdTh", 0), 1);
  EXPECT_FALSE(list->setInt("WIDTH", 2));
  EXPECT_EQ(list->getInt("width", 0), 2);
  EXPECT_EQ(drained(*list->getNames()), "Width");
  EXPECT_TRUE(list->remove("WIDTH"));
  EXPECT_FALSE(list->contains("Width"));
}

TEST(ValueList, CaseSensitiveListKeepsTwoEntries) {
  CValueList list(true);
  list.setInt("Width", 1);
  list.setInt("WIDTH", 2);
  EXPECT_EQ(list.getInt("Width", 0), 1);
  EXPECT_EQ(list.getInt("WIDTH", 0), 2);
  EXPECT_FALSE(list.contains("width"));
  P<IConstEnum> names = list.getNames();
  std::string all = drained(*names);
  // The order of enumeration is left open, so both orders pass.
  EXPECT_TRUE(all == "Width,WIDTH" || all == "WIDTH,Width") << all;
}

TEST(ValueList, TypedGettersConvertInTheirOrder) {
  CValueList list;
  list.setInt("int", 7);
  list.setDouble("negative", -2.9);
  list.setString("text", String("5"));
  list.setInt64("wide", 4294967297LL);
  list.setFloat("float", 2.5f);
  list.setBool("flag", true);
  list.set("null", nullptr);

  EXPECT_DOUBLE_EQ(list.getDouble("int", 0), 7.0);
  // The fraction is cut off toward zero: -2.9 gives -2, not -3.
  EXPECT_EQ(list.getInt("negative", 0), -2);
  EXPECT_EQ(list.getInt64("negative", 0), -2);
  // Text is not parsed as a number: "5" is stored, yet the default 1 comes back.
  EXPECT_EQ(list.getInt("text", 1), 1);
  // 4294967297 is 2^32 + 1, so its low 32 bits, which are all that getInt keeps, hold 1.
  EXPECT_EQ(list.getInt("wide", 0), 1);
  EXPECT_EQ(list.getInt64("wide", 0), 4294967297LL);
  EXPECT_EQ(list.getInt64("int", 0), 7);
  EXPECT_EQ(list.getInt("float", 0), 2);
  EXPECT_FLOAT_EQ(list.getFloat("negative", 0), -2.9f);
  EXPECT_FLOAT_EQ(list.getFloat("wide", 0), 4294967297.0f);
  EXPECT_DOUBLE_EQ(list.getDouble("float", 0), 2.5);
  EXPECT_TRUE(list.getBool("flag", false));
  // A nonzero int does not count as true; the getter falls back to its default, as getString does
  // for an int below.
  EXPECT_FALSE(list.getBool("int", false));
  EXPECT_TRUE(list.getBool("missing", true));
  EXPECT_TRUE(list.getString("int", String("dflt")).equals("dflt"));
  EXPECT_TRUE(list.getString("text").equals("5"));
  // A stored null is a real entry: contains finds it, while the typed getters treat it as having
  // no value and return their defaults.
  EXPECT_TRUE(list.contains("null"));
  EXPECT_FALSE(list.get("null"));
  EXPECT_EQ(list.getInt("null", 9), 9);
  EXPECT_TRUE(list.getString("null", String("d")).equals("d"));
  EXPECT_FALSE(list.getValueList("text"));
}

TEST(ValueList, NullStringGivesTheDefault) {
  CValueList list;
  list.setString("n", String());
  // A null String still makes an entry, but reading it back gives the caller's default.
  EXPECT_TRUE(list.contains("n"));
  EXPECT_TRUE(list.getString("n", String("d")).equals("d"));
  list.setString("e", String(""));
  EXPECT_TRUE(list.getString("e", String("d")).isEmpty());
}

TEST(ValueList, SetReportsNewNamesAndReleasesReplacedValues) {
  int destroyed = 0;
  CValueList list;
  EXPECT_TRUE(list.set("a", named("A", &destroyed)));
  // The list holds the last reference to "A", so replacing it destroys it at once and the counter
  // reaches 1. "B" follows with clear.
  EXPECT_FALSE(list.setObject("a", named("B", &destroyed)));
  EXPECT_EQ(destroyed, 1);
  list.clear();
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(list.remove("a"));
}

TEST(ValueList, NestedListsAndArraysOfLists) {
  CValueList list;
  P<IValueList> inner = createValueList();
  inner->setInt("x", 3);
  list.set("inner", inner);
  EXPECT_EQ(list.getValueList("inner")->getInt("x", 0), 3);

  P<IArray> source = CArray::create(10);
  source->add(inner.get());
  String text("not a list");
  source->add(text.get());
  // The text is no value list, so it ends up as null at its own index. The count stays 2 and the
  // positions of the other rows do not shift.
  list.setValueListArray("rows", source);
  P<IArray> rows = list.getValueListArray("rows");
  ASSERT_EQ(rows->getCount(), 2);
  EXPECT_EQ(rows->getAt(0), static_cast<IBase*>(inner.get()));
  EXPECT_EQ(rows->getAt(1), nullptr);

  // A missing name and a value that is not an array both give an empty array, so the result can be
  // used without a null check.
  EXPECT_EQ(list.getValueListArray("missing")->getCount(), 0);
  EXPECT_EQ(list.getValueListArray("inner")->getCount(), 0);
  // Plain set stores the array as it is, with the text still in it, and reading it as an array of
  // lists then throws.
  list.set("mixed", source);
  EXPECT_THROW(list.getValueListArray("mixed"), CCastError);
}

TEST(ValueList, CloneSharesValuesAndCopyFromTakesTheCaseFlag) {
  CValueList sensitive(true);
  P<CInt> shared = makeP<CInt>(1);
  sensitive.set("A", shared);
  P<IValueList> copy = sensitive.clone();
  EXPECT_TRUE(copy->isCaseSensitive());
  // The clone copies references, not boxed values, so a change to the shared box shows through
  // both lists.
  shared->setValue(5);
  EXPECT_EQ(copy->getInt("A", 0), 5);

  CValueList other(false);
  other.setInt("old", 1);
  // The entry "old" goes and the case flag changes from false to true: copyFrom replaces the whole
  // state and does not merge.
  other.copyFrom(sensitive);
  EXPECT_TRUE(other.isCaseSensitive());
  EXPECT_FALSE(other.contains("old"));
  EXPECT_EQ(other.getInt("A", 0), 5);
  // Copying a list onto itself must keep its entries, which would be lost if the target were
  // emptied before the source was read.
  other.copyFrom(other);
  EXPECT_EQ(other.getInt("A", 0), 5);

  CValueList constructed(sensitive);
  EXPECT_TRUE(constructed.isCaseSensitive());
  EXPECT_TRUE(constructed.contains("A"));
}

TEST(ValueList, NameEnumerator) {
  CValueList list;
  P<IConstEnum> empty = list.getNames();
  EXPECT_FALSE(empty->hasMore());
  // The count is -1 even for an empty list, so callers have to walk the names with hasMore and
  // cannot size anything by getCount.
  EXPECT_EQ(empty->getCount(), -1);
  EXPECT_THROW(empty->nextConst(), CEndOfEnumError);
  for (int i = 0; i < 20; ++i) list.setInt(String::fromLatin1(("n" + std::to_string(i)).c_str()), i);
  P<IConstEnum> names = list.getNames();
  int seen = 0;
  while (names->hasMore()) {
    String name = nextAsString(*names);
    EXPECT_TRUE(list.contains(name));
    ++seen;
  }
  EXPECT_EQ(seen, 20);
  // The loop used up the enumerator; it is rewound so that a name is left to read after the list
  // is cleared.
  names->reset();
  EXPECT_TRUE(names->hasMore());
  // The enumerator stays readable after its list changes.
  list.clear();
  EXPECT_FALSE(nextAsString(*names).isNull());
}

// Lists that count their destruction, to see who keeps them alive.
template <class List>
class CCountedList : public List {
public:
  explicit CCountedList(int* destroyed) : List(false), destroyed(destroyed) {}
  ~CCountedList() override { ++*destroyed; }
  int* destroyed;
};

// Drops the test's own reference to the list while the enumerator lives. The counter must stay 0
// until the enumerator goes too, which shows that it held the last reference.
template <class List>
void expectNameEnumKeepsListAlive() {
  int destroyed = 0;
  P<IValueList> list(new CCountedList<List>(&destroyed), adoptRef);
  list->setInt("Width", 1);
  list->setInt("Height", 2);
  P<IConstEnum> names = list->getNames();
  list.reset();
  EXPECT_EQ(destroyed, 0);
  std::string all = drained(*names);
  EXPECT_TRUE(all == "Width,Height" || all == "Height,Width") << all;
  names.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST(ValueList, NameEnumeratorKeepsItsListAlive) {
  expectNameEnumKeepsListAlive<CValueList>();
  expectNameEnumKeepsListAlive<CObservableValueList>();
}

// A sign, a missing digit run on one side of the point, and d or D as the exponent letter are
// accepted. Blanks at either end, trailing characters, "inf" and hex are refused, since the whole
// text must be a number.
TEST(CDoubleParse, Table) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5e3", true, 1500},  {"-2.25", true, -2.25}, {"+7", true, 7},      {".5", true, 0.5},
      {"5.", true, 5},        {"1D2", true, 100},     {"1d-2", true, 0.01}, {"3E+1", true, 30},
      {" 1", false, 0},       {"\t1", false, 0},      {"1.5x", false, 0},   {"", false, 0},
      {"e5", false, 0},       {"1e", false, 0},       {"-", false, 0},      {"inf", false, 0},
      {"0x10", false, 0},     {"1 ", false, 0},       {"--1", false, 0},    {".", false, 0},
  };
  for (const Case& c : cases) {
    if (c.ok) {
      EXPECT_DOUBLE_EQ(CDouble::parse(String(c.text)), c.value) << c.text;
    } else {
      try {
        CDouble::parse(String(c.text));
        ADD_FAILURE() << "accepted: '" << c.text << "'";
      } catch (const CParseError& e) {
        EXPECT_TRUE(e.getMessage().equals("Error parsing floating point value."));
      }
      // The same refused text makes parse throw but gives the default here.
      EXPECT_DOUBLE_EQ(CDouble::parseOrDefault(String(c.text), -1), -1) << c.text;
    }
  }
}

// As with printf's g, trailing zeros are dropped and large values change to exponent form.
TEST(CDoubleText, PrintsWithG) {
  EXPECT_TRUE(CDouble::toString(1500).equals("1500"));
  EXPECT_TRUE(CDouble::toString(0.1).equals("0.1"));
  EXPECT_TRUE(CDouble::toString(1e20).equals("1e+20"));
}

// Records what an observable list tells it.
class CRecorder : public CObject, public virtual IValueListListener {
public:
  explicit CRecorder(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
  void onValueChanged(IObservableValueList*, const String& n) override { note("changed", n); }
  void onValueAdded(IObservableValueList*, const String& n) override { note("added", n); }
  void onValueRemoved(IObservableValueList*, const String& n) override { note("removed", n); }
  void onListCleared(IObservableValueList*) override { log->push_back(name + ":cleared"); }

private:
  void note(const char* what, const String& n) { log->push_back(name + ":" + what + " " + n.toStdString()); }
  std::string name;
  std::vector<std::string>* log;
};

// The recorders write through a raw pointer to log. It is declared before list and the recorders,
// so it is destroyed after them.
class ObservableFixture : public ::testing::Test {
protected:
  ObservableFixture() {
    first = makeP<CRecorder>("1", &log);
    second = makeP<CRecorder>("2", &log);
    list->addListener(first.get());
    list->addListener(second.get());
  }
  // Joins the entries with "|" and empties the log, so a bare call serves to discard earlier
  // events.
  std::string told() {
    std::string out;
    for (const auto& l : log) out += (out.empty() ? "" : "|") + l;
    log.clear();
    return out;
  }

  std::vector<std::string> log;
  P<CObservableValueList> list = makeP<CObservableValueList>(false);
  P<CRecorder> first, second;
};

// Events carry the name as the caller wrote it: the entry "Width" is reported as changed under
// "WIDTH". Removing a missing name tells the listeners nothing, but clearing an already empty list
// still does.
TEST_F(ObservableFixture, ListenersAreToldNewestFirst) {
  struct Case {
    const char* step;
    const char* told;
  } cases[] = {
      {"set Width", "2:added Width|1:added Width"},
      {"set WIDTH", "2:changed WIDTH|1:changed WIDTH"},
      {"setInt Height", "2:added Height|1:added Height"},
      {"remove missing", ""},
      {"remove height", "2:removed height|1:removed height"},
      {"clear", "2:cleared|1:cleared"},
      {"clear", "2:cleared|1:cleared"},
  };
  for (const Case& c : cases) {
    std::string step = c.step;
    // For "clear" find returns npos, and npos + 1 wraps to 0, so arg is the whole step; that
    // branch does not use it.
    std::string arg = step.substr(step.find(' ') + 1);
    String name = String::fromLatin1(arg.c_str());
    // The blank in "set " keeps "setInt Height" out of this branch. rfind with position 0 looks at
    // the start of the step alone.
    if (step.rfind("set ", 0) == 0) list->set(name, makeP<CInt>(1));
    else if (step.rfind("setInt ", 0) == 0) list->setInt(name, 1);
    else if (step.rfind("remove ", 0) == 0) list->remove(name);
    else list->clear();
    EXPECT_EQ(told(), c.told) << step;
  }
}

TEST_F(ObservableFixture, SetResultsAndAssignWithoutNotification) {
  EXPECT_TRUE(list->set("a", nullptr));
  EXPECT_FALSE(list->set("A", nullptr));
  // Discards the two events from set, so that the empty text below speaks for assign alone.
  told();
  CValueList other(true);
  other.setInt("x", 4);
  list->assign(other);
  EXPECT_EQ(told(), "");
  EXPECT_TRUE(list->isCaseSensitive());
  EXPECT_EQ(list->getInt("x", 0), 4);
  EXPECT_FALSE(list->contains("a"));
}

TEST_F(ObservableFixture, RemovedAndOwnedListeners) {
  EXPECT_TRUE(list->removeListener(second.get()));
  EXPECT_FALSE(list->removeListener(second.get()));
  // The temporary P ends with this statement, so the list's own reference must keep recorder 3
  // alive for the next event.
  list->addListenerOwned(makeP<CRecorder>("3", &log).get());
  list->setBool("b", true);
  EXPECT_EQ(told(), "3:added b|1:added b");
}

TEST_F(ObservableFixture, CloneHasTheValuesAndNoListeners) {
  list->setInt("v", 2);
  told();
  P<IValueList> copy = list->clone();
  ASSERT_TRUE(castTo<IObservableValueList>(copy.get()));
  EXPECT_EQ(copy->getInt("v", 0), 2);
  copy->setInt("v", 3);
  EXPECT_EQ(told(), "");
  EXPECT_EQ(list->getInt("v", 0), 2);
}

} // namespace
} // namespace veko
