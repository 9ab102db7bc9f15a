/*
 * Checks how program code sees page objects through the fake engine: which wrapper type a page
 * object gets, whether values survive a trip into the page and back, how a page exception arrives,
 * and when handles are given up. The tests put a program-made object into the fake page with
 * addPageObject, wrap its handle with pageValue, and then work on the wrapper as on an ordinary
 * script value.
 */
#include <gtest/gtest.h>

#include "html/engine/CFakeEngine.h"
#include "html/engine/CPageObject.h"
#include "html/js/Primitive.h"
#include "veko/base/Cast.h"

using namespace html;
using engine::CFakeEngine;
using engine::CPageArray;
using engine::CPageFunction;
using engine::CPageObject;
using veko::P;

namespace {

veko::String S(const char* text) { return veko::String(text); }

class FakeBridge : public ::testing::Test {
protected:
  // Runs after the test body has returned, so the wrappers held in its local variables are gone
  // before the engine shuts down.
  void TearDown() override { page->shutdown(); }

  // Every member is null, so whatever type the wrapper gets can rest on the member names alone.
  engine::Handle objectWith(std::initializer_list<const char*> members) {
    P<js::BasicObject> object = js::makeObject();
    for (const char* m : members) object->setMember(S(m), js::makeNull().get());
    return page->addPageObject(object);
  }

  P<CFakeEngine> page = veko::P<CFakeEngine>(new CFakeEngine(), veko::adoptRef);
};

TEST_F(FakeBridge, PageObjectsAreClassifiedByTheirMembers) {
  // Rows two and four lack just the constructor member of the row above them, and that is enough
  // to make them plain objects.
  struct Case {
    std::initializer_list<const char*> members;
    bool array;
    bool function;
  } cases[] = {
      {{"constructor", "length", "push", "pop", "splice"}, true, false},
      {{"length", "push", "pop", "splice"}, false, false},
      {{"constructor", "call", "apply"}, false, true},
      {{"call", "apply"}, false, false},
  };
  for (const auto& c : cases) {
    P<js::Value> value = page->pageValue(objectWith(c.members));
    EXPECT_EQ(veko::castTo<CPageArray>(value.get()) != nullptr, c.array);
    EXPECT_EQ(veko::castTo<CPageFunction>(value.get()) != nullptr, c.function);
    // Holds for all four rows: the array and function wrappers are page objects too.
    EXPECT_TRUE(veko::castTo<CPageObject>(value.get()));
  }
}

TEST_F(FakeBridge, ValuesComeBackAsThemselves) {
  P<js::Value> window = page->global().getValue();
  auto* object = veko::castTo<js::Object>(window.get());
  ASSERT_TRUE(object);
  P<js::BasicObject> program = js::makeObject();
  object->setMember(S("program"), program.get());
  // A program value comes back as the same pointer, whereas the page object below comes back in a
  // new wrapper that is equal but not identical.
  EXPECT_EQ(object->getMember(S("program")).get(), static_cast<js::Value*>(program.get()));

  P<js::Value> pageObject = page->pageValue(objectWith({"x"}));
  object->setMember(S("kept"), pageObject.get());
  js::Handler back = object->getMember(S("kept"));
  EXPECT_TRUE(back->equals(pageObject.get()));
  EXPECT_NE(back.get(), pageObject.get());
}

TEST_F(FakeBridge, PageExceptionBecomesAScriptError) {
  P<js::BasicFunction> thrower = js::makeFunction([](const js::Arguments&) -> js::Handler {
    throw js::Error(S("TypeError"), S("x is not a function"));
  });
  P<js::Value> function = page->pageValue(page->addPageObject(thrower));
  auto* callable = veko::castTo<js::Function>(function.get());
  ASSERT_TRUE(callable);
  try {
    callable->call(js::Arguments());
    // Reached when the call returns normally, which would mean the exception was lost.
    FAIL();
  } catch (const js::Error& error) {
    EXPECT_EQ(error.getType().toStdString(), "TypeError");
    EXPECT_EQ(error.getMessage().toStdString(), "x is not a function");
  }
}

TEST_F(FakeBridge, HandlesAreReleasedWhenValuesDie) {
  engine::Handle h = objectWith({"a"});
  {
    P<js::Value> first = page->pageValue(h);
    P<js::Value> second = page->pageValue(h);
    // Two wrappers of one handle count separately, so the count is 2 here and 0 after the block.
    EXPECT_EQ(page->countOf(h), 2);
  }
  EXPECT_EQ(page->countOf(h), 0);
  // A method read from an object holds the function and its object.
  P<js::BasicObject> holder = js::makeObject();
  holder->setMember(S("f"), page->pageValue(page->addPageObject(js::makeFunction([](const js::Arguments&) {
    return js::Handler(js::makeNumber(1));
  }))).get());
  engine::Handle holderHandle = page->addPageObject(holder);
  holder = nullptr;
  {
    P<js::Value> value = page->pageValue(holderHandle);
    js::Handler method = veko::castTo<js::Object>(value.get())->getMember(S("f"));
    EXPECT_TRUE(method.isFunction());
    EXPECT_EQ(method.toFunction()->call(js::Arguments()).toInt32(), 1);
    // One count belongs to value and one to method, which keeps its object for the call.
    EXPECT_EQ(page->countOf(holderHandle), 2);
  }
  EXPECT_EQ(page->countOf(holderHandle), 0);
}

TEST_F(FakeBridge, PageArraysGoThroughTheirMembers) {
  P<js::BasicArray> standIn = js::makeArray();
  standIn->setMember(S("constructor"), js::makeNull().get());
  standIn->push({js::makeNumber(10), js::makeNumber(20)});
  P<js::Value> value = page->pageValue(page->addPageObject(standIn));
  auto* array = veko::castTo<js::Array>(value.get());
  ASSERT_TRUE(array);
  EXPECT_EQ(array->length(), 2);
  EXPECT_EQ(array->getAt(1).toInt32(), 20);
  array->push(js::makeNumber(30).get());
  EXPECT_EQ(standIn->length(), 3);
  EXPECT_EQ(array->pop().toInt32(), 30);
}

} // namespace
