/*
 * Checks the script objects, arrays, functions and errors of html::js directly from C++, with no
 * page or engine behind them. Small helpers build arrays and turn results into std::string, so
 * expectations compare plain text. Members are reached in two ways: through the C++ methods, and
 * through callMember, which looks a function up by name and runs it with script arguments. The two
 * can answer differently, so a change to one side needs a look at the other. The tests share no
 * objects.
 */
#include <gtest/gtest.h>

#include <functional>

#include "html/js/BasicObject.h"
#include "html/js/Primitive.h"
#include "veko/base/Cast.h"

using namespace html::js;
using veko::P;

namespace {

veko::String S(const char* text) { return veko::String(text); }

std::vector<std::string> names(Object* object) {
  std::vector<std::string> out;
  for (const auto& n : object->getMemberNames()) out.push_back(n.toStdString());
  return out;
}

P<BasicArray> arrayOf(std::initializer_list<P<Value>> values) {
  P<BasicArray> array = makeArray();
  for (const auto& v : values) array->push(v.get());
  return array;
}

// A null pointer reads as "<empty>", which keeps it apart from a value whose own text is "" or
// "undefined".
std::string text(Value* v) { return v ? v->toString().toStdString() : "<empty>"; }

// Use it for members that are functions, since the result of toFunction() is dereferenced at once.
Handler callMember(Object* object, const char* name, Arguments args) {
  return object->getMember(S(name)).toFunction()->call(args);
}

TEST(ScriptObjects, MembersAreOrderedByCodePoints) {
  P<BasicObject> object = makeObject();
  EXPECT_EQ(names(object.get()), std::vector<std::string>{"toString"});
  EXPECT_EQ(text(object.get()), "[object Object]");
  object->setMember(S("b"), makeNumber(1).get());
  object->setMember(S("a"), makeNumber(2).get());
  object->setMember(S("B"), makeNumber(3).get());
  // Capitals sort first: 'B' is 0x42 and 'a' is 0x61, so the insertion order b, a, B lists as B,
  // a, b.
  EXPECT_EQ(names(object.get()), (std::vector<std::string>{"B", "a", "b", "toString"}));
  object->deleteMember(S("a"));
  object->deleteMember(S("missing"));
  EXPECT_FALSE(object->hasMember(S("a")));
  EXPECT_TRUE(object->getMember(S("a")).isUndefined());
  EXPECT_EQ(text(makeObject(S("Widget")).get()), "[object Widget]");
  // The temporary object lives until the end of the whole expression, so its toString still finds
  // it during the call.
  EXPECT_EQ(callMember(makeObject(S("Widget")).get(), "toString", {}).toString().toStdString(), "[object Widget]");
}

TEST(ScriptObjects, IdentityAndPrototypeMembers) {
  P<BasicObject> a = makeObject();
  P<BasicObject> b = makeObject();
  EXPECT_TRUE(a->equals(a.get()));
  EXPECT_FALSE(a->equals(b.get()));
  P<Value> toString = a->getMember(S("toString")).getValue();
  // Unlike the plain object above, this member value does not even equal itself.
  EXPECT_FALSE(toString->equals(toString.get()));
}

TEST(ScriptObjects, PrototypeMemberOutlivingItsObjectThrows) {
  // Held outside the block: the object goes at the closing brace while its function stays, since
  // the member does not keep its object alive.
  P<Value> toString;
  {
    P<BasicObject> object = makeObject();
    toString = object->getMember(S("toString")).getValue();
  }
  auto* function = veko::castTo<Function>(toString.get());
  ASSERT_NE(function, nullptr);
  try {
    function->call(Arguments());
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.getType().toStdString(), "ReferenceError");
  }
}

TEST(ScriptArrays, ElementNamesAndLength) {
  P<BasicArray> array = arrayOf({makeNumber(10), makeNumber(20), makeNumber(30)});
  EXPECT_EQ(names(makeArray().get()), (std::vector<std::string>{"length", "pop", "push", "splice", "toString"}));
  // Names are read as numbers, so "01" finds element 1. "3" is one past the end, and the twenty
  // digits exceed 64 bits yet must not wrap round onto an element.
  const std::pair<const char*, const char*> reads[] = {
      {"1", "20"}, {"01", "20"}, {"3", "undefined"}, {"-1", "undefined"}, {"length", "3"}, {"Length", "undefined"},
      {"99999999999999999999", "undefined"}};
  for (auto [name, expected] : reads) EXPECT_EQ(array->getMember(S(name)).toString().toStdString(), expected) << name;
  EXPECT_TRUE(array->hasMember(S("length")));
  EXPECT_TRUE(array->hasMember(S("2")));
  EXPECT_FALSE(array->hasMember(S("3")));
  array->setMember(S("1"), makeNumber(21).get());
  // Writing length raises no error and changes nothing: the array still has 3 elements.
  array->setMember(S("length"), makeNumber(7).get());
  EXPECT_EQ(array->length(), 3);
  EXPECT_EQ(text(array.get()), "10,21,30");
}

TEST(ScriptArrays, PopPushAndBounds) {
  P<BasicArray> array = makeArray();
  EXPECT_TRUE(array->pop().isUndefined());
  EXPECT_TRUE(callMember(array.get(), "pop", {}).isUndefined());
  EXPECT_TRUE(array->getAt(0).isUndefined());
  // A write past the end does not grow the array.
  array->setAt(5, makeNumber(1).get());
  EXPECT_EQ(array->length(), 0);
  // Called as a script member, push takes its first argument alone and returns Undefined, not the
  // new length.
  EXPECT_TRUE(callMember(array.get(), "push", {makeNumber(5), makeNumber(6)}).isUndefined());
  EXPECT_EQ(text(array.get()), "5");
  EXPECT_EQ(callMember(array.get(), "pop", {}).toInt32(), 5);
  EXPECT_EQ(array->length(), 0);
}

TEST(ScriptArrays, SpliceRemovesAndInsertsAtItsStart) {
  // Expected texts start from 1,2,3,4. Start 1 with count 2 removes 2 and 3 and puts x there;
  // start -1 means the last element; start 9 is held to the length, 4; count -3 removes nothing. A
  // lone start or a start given as text leaves the array alone.
  struct Case {
    const char* name;
    Arguments args;
    const char* result;
  } cases[] = {
      {"replace two", {makeNumber(1), makeNumber(2), makeString(S("x"))}, "1,x,4"},
      {"one argument", {makeNumber(1)}, "1,2,3,4"},
      {"text start", {makeString(S("1")), makeNumber(1)}, "1,2,3,4"},
      {"count past the end", {makeNumber(2), makeNumber(100)}, "1,2"},
      {"negative start", {makeNumber(-1), makeNumber(1), makeString(S("y"))}, "1,2,3,y"},
      {"start past the end", {makeNumber(9), makeNumber(1), makeString(S("z"))}, "1,2,3,4,z"},
      {"negative count", {makeNumber(1), makeNumber(-3), makeString(S("w"))}, "1,w,2,3,4"},
  };
  for (auto& c : cases) {
    P<BasicArray> array = arrayOf({makeNumber(1), makeNumber(2), makeNumber(3), makeNumber(4)});
    EXPECT_TRUE(callMember(array.get(), "splice", c.args).isUndefined());
    EXPECT_EQ(text(array.get()), c.result) << c.name;
  }
}

TEST(ScriptArrays, TextFlattensNestedArraysAndEmptyElements) {
  P<BasicArray> array = arrayOf({makeNumber(1), arrayOf({makeNumber(2), makeNumber(3)}), makeString(S("a"))});
  EXPECT_EQ(text(array.get()), "1,2,3,a");
  // A null element adds an empty text, which leaves the trailing comma.
  array->push(static_cast<Value*>(nullptr));
  EXPECT_EQ(text(array.get()), "1,2,3,a,");
  EXPECT_EQ(text(makeArray().get()), "");
}

TEST(ScriptFunctions, CallRunsTheHandler) {
  P<BasicFunction> add = makeFunction([](const Arguments& args) {
    return Handler(makeNumber(args.get(0).toInt32() + args.get(1).toInt32()));
  });
  EXPECT_EQ(add->call({makeNumber(2), makeNumber(3)}).toInt32(), 5);
  EXPECT_EQ(text(add.get()), "");
  EXPECT_TRUE(add->hasMember(S("toString")));
  // A function without a handler can be made; the error comes when it is called.
  EXPECT_THROW(makeFunction(nullptr)->call(Arguments()), std::bad_function_call);
}

TEST(ScriptErrors, FromNameAndMessage) {
  Error error(S("TypeError"), S("bad"));
  EXPECT_EQ(error.getType().toStdString(), "TypeError");
  EXPECT_EQ(error.getMessage().toStdString(), "bad");
  std::string t = error.toString().toStdString();
  // With position 0, rfind can match at the very start alone, so the text after the prefix is left
  // open.
  EXPECT_EQ(t.rfind("message : bad | name : TypeError | toString : ", 0), 0u) << t;
}

TEST(ScriptErrors, FromAThrownValue) {
  P<BasicObject> thrown = makeObject();
  thrown->setMember(S("name"), makeString(S("RangeError")).get());
  // A message that is not a String is not converted: it reads as "", not "3".
  thrown->setMember(S("message"), makeNumber(3).get());
  Error fromObject(thrown.get());
  EXPECT_EQ(fromObject.getType().toStdString(), "RangeError");
  EXPECT_EQ(fromObject.getMessage().toStdString(), "");
  Error fromNumber(makeNumber(5).get());
  EXPECT_EQ(fromNumber.getType().toStdString(), "");
  EXPECT_EQ(fromNumber.toString().toStdString(), " : ");
}

} // namespace
