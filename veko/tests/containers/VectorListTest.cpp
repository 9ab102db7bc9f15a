/*
 * Checks the vector list of counted references: lookup, iteration, index errors, sorting and
 * release. names() walks a list with its iterators and strings the names together, so the order of
 * the elements can be compared as one text.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "containers/TestObjects.h"
#include "veko/containers/CVectorList.h"
#include "veko/errors/CException.h"

namespace veko {
namespace {

using test::CNamed;
using test::named;

std::string names(IList<CNamed>& list) {
  std::string out;
  for (auto it = list.begin(); it != list.end(); ++it) out += (*it)->name;
  return out;
}

// twin has the same name as a but is another object, so it is not found. Of the two entries for a
// the front one goes: "ABA" becomes "BA".
TEST(VectorList, RemoveTakesTheFirstOccurrenceByIdentity) {
  P<CVectorList<CNamed>> list = CVectorList<CNamed>::create();
  P<CNamed> a = named("A"), b = named("B"), twin = named("A");
  list->add(a);
  list->add(b);
  list->add(a);
  EXPECT_EQ(list->indexOf(twin), -1);
  EXPECT_TRUE(list->remove(a));
  EXPECT_EQ(names(*list), "BA");
  EXPECT_FALSE(list->remove(twin));
  EXPECT_TRUE(list->contains(a));
}

TEST(VectorList, IteratorsOverEmptyAndOneElement) {
  CVectorList<CNamed> list;
  EXPECT_TRUE(list.begin() == list.end());
  EXPECT_TRUE(list.constBegin() == list.constEnd());
  list.add(named("A"));
  auto it = list.begin();
  EXPECT_TRUE(it != list.end());
  ++it;
  EXPECT_TRUE(it == list.end());
  const IList<CNamed>& constList = list;
  auto cit = constList.begin();
  EXPECT_EQ((*cit)->name, "A");
  ++cit;
  EXPECT_TRUE(cit == constList.end());
}

TEST(VectorList, BadIndicesThrowTheInvalidArgumentError) {
  CVectorList<CNamed> list;
  list.add(named("A"));
  // With one element, 1 is the first index past the end. All three calls must refuse it and leave
  // the element in place.
  for (int32_t index : {1, -1, 100, INT32_MIN}) {
    try {
      list.get(index);
      ADD_FAILURE() << index;
    } catch (const CInvalidArgError& e) {
      EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
    EXPECT_THROW(list.set(index, nullptr), CInvalidArgError) << index;
    EXPECT_THROW(list.removeAt(index), CInvalidArgError) << index;
  }
  EXPECT_EQ(list.getCount(), 1);
  EXPECT_EQ(list.get(0)->name, "A");
  // A cursor moved past the end refuses to read.
  auto it = list.begin();
  ++it;
  EXPECT_THROW(*it, CInvalidArgError);
}

TEST(VectorList, SetSortAndClearReleaseReferences) {
  int destroyed = 0;
  CVectorList<CNamed> list;
  list.add(named("C", &destroyed));
  list.add(named("A", &destroyed));
  list.add(named("B", &destroyed));
  list.sort([](const P<CNamed>& x, const P<CNamed>& y) { return x->name < y->name; });
  EXPECT_EQ(names(list), "ABC");
  list.set(0, named("Z", &destroyed));
  EXPECT_EQ(destroyed, 1);
  list.removeAt(0);
  EXPECT_EQ(destroyed, 2);
  list.clear();
  // Four objects were made: "Z" pushed out "A", removeAt took "Z", and clear releases "B" and "C".
  EXPECT_EQ(destroyed, 4);
  EXPECT_TRUE(list.isEmpty());
}

} // namespace
} // namespace veko
