/*
 * Checks script values and Handler, the handle that reads a value and can write to the object it
 * came from. The first tests fix the rules of equality, number text and integer conversion, mostly
 * as tables of cases. The later ones cover how a handle bound to an owner differs from a free one,
 * the type tests and casts, Arguments, and how array-like and function-like objects are
 * recognised. No page is needed, even for the DOM element.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "html/js/BasicObject.h"
#include "html/dom/IHtmlElement.h"
#include "html/js/DomValue.h"
#include "html/js/Primitive.h"

using namespace html::js;
using veko::P;

namespace {

veko::String S(const char* text) { return veko::String(text); }

struct EqualityCase {
  const char* name;
  P<Value> a;
  P<Value> b;
  bool equal;
};

TEST(ScriptValues, EqualityComparesKindAndContent) {
  // One shared object stands on both sides of its case, so equality may not take a shortcut
  // through the same pointer.
  P<Value> nan = makeNumber(std::nan(""));
  const EqualityCase cases[] = {
      {"same numbers", makeNumber(0.5), makeNumber(0.5), true},
      {"NaN with itself", nan, nan, false},
      {"zero and minus zero", makeNumber(0.0), makeNumber(-0.0), true},
      {"a and A", makeString(S("a")), makeString(S("A")), false},
      {"two Nulls", makeNull(), makeNull(), true},
      {"two Undefineds", makeUndefined(), makeUndefined(), true},
      {"Null and Undefined", makeNull(), makeUndefined(), false},
      {"true and Number 1", makeBoolean(true), makeNumber(1), false},
      {"String 1 and Number 1", makeString(S("1")), makeNumber(1), false},
      {"with null", makeNumber(1), nullptr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.a->equals(c.b.get()), c.equal) << c.name;
}

TEST(ScriptValues, NumberTextHasSixSignificantDigits) {
  // 1234567 has seven digits and is rounded to 1.23457e+06. 100000 fits in six and stays plain,
  // while 1000000 needs seven and gets an exponent.
  const std::pair<double, const char*> cases[] = {
      {1234567, "1.23457e+06"}, {0.1, "0.1"}, {3, "3"}, {100000, "100000"}, {1000000, "1e+06"}, {1e21, "1e+21"}};
  for (auto [number, text] : cases) EXPECT_EQ(makeNumber(number)->toString().toStdString(), text) << number;
  EXPECT_EQ(makeBoolean(false)->toString().toStdString(), "false");
  EXPECT_EQ(makeNull()->toString().toStdString(), "null");
  EXPECT_EQ(makeUndefined()->toString().toStdString(), "undefined");
}

TEST(ScriptValues, IntegerConversionTruncatesSaturatesAndRefusesNonNumbers) {
  const double big = 1e300;
  // Fractions are cut toward zero. Text, NaN and a null value give -1, so a caller cannot tell
  // these from a real -1. Numbers out of range stop at the limit of the type: 3e9 is above
  // INT32_MAX but fits in 64 bits.
  struct Case {
    P<Value> value;
    int32_t i32;
    int64_t i64;
  } cases[] = {
      {makeNumber(2.7), 2, 2},
      {makeNumber(-2.7), -2, -2},
      {makeString(S("5")), -1, -1},
      {nullptr, -1, -1},
      {makeNumber(std::nan("")), -1, -1},
      {makeNumber(big), INT32_MAX, INT64_MAX},
      {makeNumber(-big), INT32_MIN, INT64_MIN},
      {makeNumber(std::numeric_limits<double>::infinity()), INT32_MAX, INT64_MAX},
      {makeNumber(3e9), INT32_MAX, 3000000000LL},
  };
  for (const auto& c : cases) {
    Handler h(c.value);
    EXPECT_EQ(h.toInt32(), c.i32);
    EXPECT_EQ(h.toInt64(), c.i64);
  }
}

TEST(ScriptValues, HandleWritesBackToItsOwner) {
  P<BasicObject> object = makeObject();
  object->setMember(S("x"), makeNumber(1).get());
  Handler root(P<Value>(object.get()));
  Handler x = root[S("x")];
  x = makeNumber(2);
  // The owner has the new value, the handle keeps the one it read.
  EXPECT_EQ(object->getMember(S("x")).toInt32(), 2);
  EXPECT_EQ(x.toInt32(), 1);

  // A missing member: Undefined bound to the object, so assigning creates it.
  Handler y = root[S("y")];
  EXPECT_TRUE(y.isUndefined());
  // The owner is what makes the next assignment create y on the object.
  EXPECT_EQ(y.getOwner().get(), static_cast<Value*>(object.get()));
  y = makeString(S("new"));
  EXPECT_EQ(object->getMember(S("y")).toString().toStdString(), "new");

  // Through a handle of a primitive: a free Undefined, and assignment replaces the value.
  Handler text = Handler::fromString(S("abc"));
  Handler none = text[S("length")];
  EXPECT_TRUE(none.isUndefined());
  EXPECT_FALSE(none.getOwner());
  // Without an owner there is nowhere to write, so the handle itself takes the new value, unlike x
  // above, which still reads 1.
  none = makeNumber(4);
  EXPECT_EQ(none.toInt32(), 4);
}

TEST(ScriptValues, HandleBoundByIndexWritesTheElement) {
  P<BasicArray> array = makeArray();
  array->push(makeNumber(10).get());
  // Owner, index and the value read: the assignment goes to element 0 of the array, and the handle
  // keeps 10.
  Handler element(P<Value>(array.get()), 0, array->getAt(0).getValue());
  element = makeNumber(11);
  EXPECT_EQ(array->getAt(0).toInt32(), 11);
  EXPECT_EQ(element.toInt32(), 10);
}

TEST(ScriptValues, TestsAndCasts) {
  Handler number(makeNumber(1));
  EXPECT_TRUE(number.isNumber());
  EXPECT_TRUE(number.isPrimitive());
  EXPECT_FALSE(number.isObject());
  EXPECT_FALSE(number.toObject());
  Handler function(P<Value>(makeFunction([](const Arguments&) { return Handler(); })));
  EXPECT_TRUE(function.isFunction());
  EXPECT_TRUE(function.isObject());
  EXPECT_FALSE(function.isPrimitive());
  // The braces matter: with parentheses this line would declare a function.
  Handler empty{P<Value>()};
  EXPECT_FALSE(empty.isNumber());
  EXPECT_FALSE(empty.isObject());
  EXPECT_EQ(empty.toInt32(), -1);
  P<Value> element;
  newDomElement(element, nullptr);
  // A DOM element is a kind of its own, neither primitive nor object, so code that branches on
  // these two tests must allow for both being false.
  EXPECT_FALSE(Handler(element).isPrimitive());
  EXPECT_FALSE(Handler(element).isObject());
}

TEST(ScriptValues, ArgumentsHoldTheirValuesInOrder) {
  Arguments args;
  args.add(makeNumber(1).get());
  args.add(makeString(S("two")).get());
  EXPECT_EQ(args.count(), 2);
  EXPECT_EQ(args.get(1).toString().toStdString(), "two");
  // Reading past the last argument gives Undefined, so handlers can ask for optional arguments
  // without checking the count.
  EXPECT_TRUE(args.get(2).isUndefined());
}

TEST(ScriptValues, ArrayAndFunctionLikeObjects) {
  // Rows two and four each lack one name of the row before them, constructor and apply, and that
  // is enough to lose the likeness.
  struct Case {
    std::vector<const char*> members;
    bool arrayLike;
    bool functionLike;
  } cases[] = {
      {{"constructor", "length", "push", "pop", "splice"}, true, false},
      {{"length", "push", "pop", "splice"}, false, false},
      {{"constructor", "call", "apply"}, false, true},
      {{"constructor", "call"}, false, false},
  };
  for (const auto& c : cases) {
    P<BasicObject> object = makeObject();
    // Null members suffice, since the presence of the names decides here and not what they hold.
    for (const char* m : c.members) object->setMember(S(m), makeNull().get());
    EXPECT_EQ(isArrayLike(object.get()), c.arrayLike);
    EXPECT_EQ(isFunctionLike(object.get()), c.functionLike);
  }
  EXPECT_TRUE(isArrayLike(makeArray().get()));
  EXPECT_TRUE(isFunctionLike(makeFunction(nullptr).get()));
}

} // namespace
