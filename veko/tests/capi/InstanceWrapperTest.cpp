#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "veko/base/CObject.h"
#include "veko/capi/CInstanceWrapper.h"
#include "veko/capi/CStringInstanceWrapper.h"

namespace {

class Thing : public veko::CObject {};

// What a C host sees of a text handle: the table, then text and length.
struct HostTextHandle {
  void* table;
  const char16_t* text;
  int32_t length;
};

TEST(InstanceWrapper, OnlyLiveHandlesOfTheRightKindAreFound) {
  auto thing = veko::makeP<Thing>();
  auto* object = new veko::CInstanceWrapper(thing.get());
  auto* text = new veko::CStringInstanceWrapper(veko::String::fromLatin1("abc"));
  int foreign = 0;

  EXPECT_EQ(object, veko::CInstanceWrapper::find(object));
  EXPECT_EQ(thing.get(), veko::CInstanceWrapper::access<Thing>(object).get());
  EXPECT_EQ(nullptr, veko::CInstanceWrapper::find(text));
  EXPECT_EQ(nullptr, veko::CInstanceWrapper::access<Thing>(text).get());
  EXPECT_EQ(text, veko::CStringInstanceWrapper::find(text));
  EXPECT_EQ(nullptr, veko::CStringInstanceWrapper::find(object));
  EXPECT_EQ(nullptr, veko::IInstanceWrapper::findLive(&foreign));
  EXPECT_EQ(nullptr, veko::IInstanceWrapper::findLive(nullptr));

  const void* gone = object;
  object->destroy();
  EXPECT_EQ(nullptr, veko::IInstanceWrapper::findLive(gone));
  EXPECT_EQ(nullptr, veko::CInstanceWrapper::access<Thing>(gone).get());
  delete text;  // the virtual destructor is a host's other way out
  EXPECT_EQ(nullptr, veko::IInstanceWrapper::findLive(gone));
}

TEST(InstanceWrapper, TheObjectLivesAsLongAsItsHandle) {
  veko::P<Thing> thing = veko::makeP<Thing>();
  Thing* raw = thing.get();
  auto* handle = new veko::CInstanceWrapper(raw);
  thing = nullptr;
  EXPECT_EQ(raw, veko::CInstanceWrapper::access<Thing>(handle).get());
  handle->destroy();
}

TEST(InstanceWrapper, TextHandlesLayTheirTextWhereHostsReadIt) {
  const struct {
    veko::String value;
    std::u16string expected;
  } cases[] = {{veko::String::fromLatin1("caf\xe9"), u"caf\u00e9"},
               {veko::String::fromUTF8("\xe2\x82\xac x"), u"\u20ac x"},
               {veko::String::emptyUTF8(), u""},
               {veko::String(), u""}};
  for (const auto& c : cases) {
    auto* handle = new veko::CStringInstanceWrapper(c.value);
    HostTextHandle seen;
    std::memcpy(&seen, static_cast<const void*>(handle), sizeof seen);
    ASSERT_NE(nullptr, seen.text);
    EXPECT_EQ(c.expected, std::u16string(seen.text));
    EXPECT_EQ(static_cast<int32_t>(c.expected.size()), seen.length);
    EXPECT_EQ(seen.text, handle->getText());
    handle->destroy();
  }
}

} // namespace
