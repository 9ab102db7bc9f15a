// The printer writes UTF-8 directly; its text is the one the UTF-16 form of
// every string gives, whatever the strings' encodings.
#include <gtest/gtest.h>

#include <string>

#include "veko/json/CJsonParser.h"
#include "veko/json/CJsonPrinter.h"
#include "veko/text/IString.h"
#include "veko/values/CVariant.h"

namespace veko::test {

namespace {

std::string bytesOf(const String& s) {
  return std::string(reinterpret_cast<const char*>(s->getData()), static_cast<size_t>(s->getByteLength()));
}

} // namespace

TEST(JsonPrinterText, StringsOfEveryEncodingPrintAsTheirCharacters) {
  struct Case {
    String text;
    const char* json;
  };
  const uint32_t utf32[] = {0x1F3B5, 'x', 0};
  const Case cases[] = {
      {String(u"\u00e4\u20ac\U0001F3B5 \"q\" \\ \n\u0001"), "\"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x8E\xB5 \\\"q\\\" \\\\ \\n\\u0001\""},
      {String::fromLatin1("caf\xE9\t"), "\"caf\xC3\xA9\\t\""},
      {String("\x80 and ASCII \"\x7f\""), "\"\xE2\x82\xAC and ASCII \\\"\x7f\\\"\""},
      {String::fromUTF8("\xE2\x82\xAC\r"), "\"\xE2\x82\xAC\\r\""},
      // Bytes that UTF-8 does not allow read as the string library reads
      // them: skipped, the overlong form of a backslash too.
      {String::fromUTF8("a\xC1\x9C" "b\xFF"), "\"ab\""},
      {String::fromUTF32(utf32), "\"\xF0\x9F\x8E\xB5x\""},
      {String::emptyUTF8(), "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    String printed = CJsonPrinter::print(CVariantString::create(c.text), false);
    EXPECT_TRUE(printed->hasEncodingId(EncodingUTF8));
    EXPECT_EQ(bytesOf(printed), c.json);
    EXPECT_EQ(printed.getLength(), String::fromUTF8(c.json).getLength());
    // Keys go the same way.
    P<CVariantMap> map = CVariantMap::create();
    map->set(c.text, 1);
    EXPECT_EQ(bytesOf(CJsonPrinter::print(map, false)), std::string("{") + c.json + ":1}");
  }
}

// UTF-8 cannot carry a surrogate without its partner: such a document is
// printed as UTF-16, the unit kept as it is.
TEST(JsonPrinterText, AnUnpairedSurrogatePrintsAsUTF16) {
  const char16_t units[] = {u'a', 0xD800, u'b', 0};
  P<CVariantArray> array = CVariantArray::create();
  array->add(CVariantString::create(u"\u00e4"));
  array->add(CVariantString::create(units));
  String printed = CJsonPrinter::print(array, false);
  EXPECT_TRUE(printed->hasEncodingId(EncodingUTF16));
  EXPECT_EQ(std::u16string(printed.wideData()), std::u16string(u"[\"\u00e4\",\"a") + char16_t(0xD800) + u"b\"]");
  EXPECT_EQ(CJsonPrinter::print(CVariantString::create(u"\U0001F3B5"), false)->getEncodingId(), EncodingUTF8);
}

// A document far larger than the printer's first buffers comes out whole.
TEST(JsonPrinterText, LargeDocumentsComeOutWhole) {
  P<CVariantArray> array = CVariantArray::create();
  std::string expected = "[";
  for (int i = 0; i < 60000; ++i) {
    std::string text = "entry " + std::to_string(i) + (i % 3 ? " \xC3\xA4" : "");
    array->add(CVariantString::create(String::fromUTF8(text)));
    if (i) expected += ',';
    expected += '"' + text + '"';
  }
  expected += ']';
  String printed = CJsonPrinter::print(array, false);
  EXPECT_EQ(bytesOf(printed), expected);
  EXPECT_EQ(printed.getLength(), String::fromUTF8(expected).getLength());
  EXPECT_EQ(bytesOf(CJsonPrinter::print(CJsonParser().parse(printed), false)), expected);
}

} // namespace veko::test
