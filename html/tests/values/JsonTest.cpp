/*
 * Tests the JSON reader and writer with fixed texts and with values the program builds, without a
 * script engine beside them. Written values are compared as exact text, which pins member order,
 * number form and escapes at once. Read values are checked by type, by equality or by writing them
 * back. Refusals are expected as exceptions, CParseError from the reader and CInvalidArgError from
 * the writer, while the first test goes through the stringify and parse members of a JSON object
 * to check their argument messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "html/js/JSON.h"
#include "html/js/Primitive.h"
#include "veko/base/Cast.h"

using namespace html::js;
using veko::P;

namespace {

// The literals given to S are all ASCII; texts with other bytes name their encoding through
// fromUTF8 or fromLatin1.
veko::String S(const char* text) { return veko::String(text); }

std::string stringify(Value* v) { return JSON::stringify(v).toStdString(); }

// Serves only as a value of function type inside arrays and objects; the tests do not call it.
P<Value> function() { return makeFunction([](const Arguments&) { return Handler(); }); }

// The text returned when nothing is thrown contains none of the expected messages, so a missing
// exception fails the find checks too.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const veko::CException& e) {
    return e.getMessage().toStdString();
  }
  return "<no error>";
}

TEST(Json, StringifyMemberChecksItsArguments) {
  P<JSON> json = makeJSON();
  auto stringifyMember = json->getMember(S("stringify")).toFunction();
  auto parseMember = json->getMember(S("parse")).toFunction();
  EXPECT_NE(messageOf([&] { stringifyMember->call(Arguments()); }).find("At least one argument expected"),
            std::string::npos);
  // The index in the message counts from zero, so argument[2] is the indentation. The null before
  // it has to pass without complaint for this message to appear.
  EXPECT_NE(messageOf([&] { stringifyMember->call({makeNumber(1), makeNull(), makeNumber(4)}); })
                .find("argument[2] expected to be string"),
            std::string::npos);
  EXPECT_NE(messageOf([&] { parseMember->call({makeNumber(5)}); }).find("argument[0] expected to be string"),
            std::string::npos);
  EXPECT_NE(messageOf([&] { parseMember->call(Arguments()); }).find("At least one argument expected"),
            std::string::npos);
  // The indentation is accepted and changes nothing.
  P<BasicObject> object = makeObject();
  object->setMember(S("a"), makeNumber(1).get());
  EXPECT_EQ(stringifyMember->call({object, makeNull(), makeString(S("    "))}).toString().toStdString(), "{\"a\":1}");
  EXPECT_EQ(json->toString().toStdString(), "[object Object]");
}

TEST(Json, WritesValues) {
  // The member b is set first, yet the expected text begins with a: names are written sorted, not
  // in the order they were added.
  P<BasicObject> ba = makeObject();
  ba->setMember(S("b"), makeNumber(2).get());
  ba->setMember(S("a"), makeString(S("x")).get());
  P<BasicArray> mixed = makeArray();
  // Four elements go in and three come out: the function is dropped, while undefined becomes null.
  // JSON.stringify in a script engine would write null for the function as well.
  mixed->push({makeNumber(1), function(), makeUndefined(), makeNull()});
  P<BasicArray> functions = makeArray();
  functions->push({function(), function()});
  P<BasicObject> named = makeObject();
  // Of the two names that differ only in case, the expected text keeps the lower-case one. The
  // quote in the third name must be escaped as in any string, and the function member disappears.
  named->setMember(S("Constructor"), makeObject().get());
  named->setMember(S("constructor"), makeString(S("x")).get());
  named->setMember(S("q\"n"), makeBoolean(true).get());
  named->setMember(S("f"), function().get());
  struct Case {
    const char* name;
    P<Value> value;
    const char* json;
  } cases[] = {
      {"names in order", ba, "{\"a\":\"x\",\"b\":2}"},
      {"empty object", makeObject(), "{}"},
      {"empty array", makeArray(), "[]"},
      {"functions only", functions, "[]"},
      {"function left out", mixed, "[1,null,null]"},
      {"constructor members", named, "{\"constructor\":\"x\",\"q\\\"n\":true}"},
      {"shortest number", makeNumber(1234567), "1234567"},
      {"fraction", makeNumber(0.5), "0.5"},
      {"hundred", makeNumber(100), "100"},
      {"million", makeNumber(1000000), "1000000"},
      {"round trip", makeNumber(0.1 + 0.2), "0.30000000000000004"},
      {"large", makeNumber(1e21), "1e+21"},
      {"NaN", makeNumber(std::nan("")), "null"},
      {"infinity", makeNumber(HUGE_VAL), "null"},
      {"minus infinity", makeNumber(-HUGE_VAL), "null"},
      {"escapes", makeString(veko::String::fromUTF8("\"\n/\xC3\xA9")), "\"\\\"\\n/\\u00e9\""},
      {"astral", makeString(veko::String::fromUTF8("\xF0\x9F\x98\x80")), "\"\\ud83d\\ude00\""},
      {"control and delete", makeString(veko::String::fromUTF8("\x01\x7F\t\\")), "\"\\u0001\\u007f\\t\\\\\""},
      {"Latin-1 text", makeString(veko::String::fromLatin1("\xE9\"a\x01")), "\"\\u00e9\\\"a\\u0001\""},
      {"UTF-16 text", makeString(veko::String(u"\u00E9\"\U0001F600")), "\"\\u00e9\\\"\\ud83d\\ude00\""},
      {"code-page text", makeString(veko::String("a\\b")), "\"a\\\\b\""},
      {"function", function(), ""},
      {"false", makeBoolean(false), "false"},
  };
  for (const auto& c : cases) EXPECT_EQ(stringify(c.value.get()), c.json) << c.name;
}

TEST(Json, ToJsonResultIsWrittenAsJson) {
  P<BasicObject> object = makeObject();
  // The result of toJSON is a value still to be written, not finished JSON, so its quote is
  // escaped and the whole is quoted.
  object->setMember(S("toJSON"), makeFunction([](const Arguments&) { return Handler::fromString(S("a\"bc")); }).get());
  EXPECT_EQ(stringify(object.get()), "\"a\\\"bc\"");
  P<BasicObject> numberToJson = makeObject();
  // A toJSON member that is not a function cannot be called and is written like any other member.
  numberToJson->setMember(S("toJSON"), makeNumber(3).get());
  EXPECT_EQ(stringify(numberToJson.get()), "{\"toJSON\":3}");
  // Read from a document, the member is found as well.
  EXPECT_EQ(stringify(JSON::parse(S("[{\"toJSON\":3,\"a\":1},{\"b\":true}]")).get()),
            "[{\"a\":1,\"toJSON\":3},{\"b\":true}]");
  // The new pointer takes its own reference before the temporary from parse is released at the end
  // of the statement.
  P<BasicObject> parsedToJson = veko::P<BasicObject>(dynamic_cast<BasicObject*>(JSON::parse(S("{\"x\":1}")).get()));
  ASSERT_TRUE(parsedToJson);
  parsedToJson->setMember(S("toJSON"), makeFunction([](const Arguments&) { return Handler::fromString(S("mine")); }).get());
  EXPECT_EQ(stringify(parsedToJson.get()), "\"mine\"");
}

TEST(Json, CyclesAndDeepNestingThrow) {
  P<BasicObject> object = makeObject();
  object->setMember(S("self"), object.get());
  EXPECT_THROW(stringify(object.get()), veko::CInvalidArgError);
  object->deleteMember(S("self"));  // breaks the cycle so the object is freed

  P<BasicArray> deep = makeArray();
  // deep keeps the outermost array while inner moves down one level per turn. No array contains
  // itself here, so depth alone must cause the exception.
  P<BasicArray> inner = deep;
  for (int i = 0; i < JSON::MaxDepth + 5; ++i) {
    P<BasicArray> next = makeArray();
    inner->push(next.get());
    inner = next;
  }
  EXPECT_THROW(stringify(deep.get()), veko::CInvalidArgError);
  // A shared value met twice, not inside itself, is no cycle.
  P<BasicArray> shared = makeArray();
  P<BasicArray> twice = makeArray();
  // The check for cycles may count only the arrays that enclose the current one; remembering every
  // array already written would refuse this value.
  twice->push({shared, shared});
  EXPECT_EQ(stringify(twice.get()), "[[],[]]");
}

TEST(Json, ParseBuildsValuesAndWritesBack) {
  P<Value> value = JSON::parse(S("{\"b\":1,\"a\":[true,null]}"));
  Handler h(value);
  Handler a = h[S("a")];
  ASSERT_TRUE(a.isArray());
  // The cast proves the type only; that the value is true shows in the text written below.
  EXPECT_TRUE(veko::castTo<Boolean>(a.toArray()->getAt(0).get()));
  EXPECT_TRUE(a.toArray()->getAt(1).isNull());
  EXPECT_EQ(stringify(value.get()), "{\"a\":[true,null],\"b\":1}");

  // Empty text gives a null value instead of a parse error, so callers have to test the result.
  EXPECT_FALSE(JSON::parse(S("")));
  // Covers spaces around the document, an exponent (-1.5e2 is written as -150) and a repeated
  // name, where the last value wins even though its type differs.
  EXPECT_EQ(stringify(JSON::parse(S(" [\"\\u00e9\\ud83d\\ude00\\n\", -1.5e2, 0, {\"k\":\"v\",\"k\":2}] ")).get()),
            "[\"\\u00e9\\ud83d\\ude00\\n\",-150,0,{\"k\":2}]");
  EXPECT_EQ(Handler(JSON::parse(veko::String::fromUTF8("\"\xC3\xBC\""))).toString().toStdString(), "\xC3\xBC");
  EXPECT_EQ(Handler(JSON::parse(S("42"))).toInt32(), 42);
}

// Values that come again and again (a year, a word) and ones that differ
// only a little read as each does alone, wherever it stands in a document.
TEST(Json, RepeatedValuesReadAsAlone) {
  const std::vector<std::string> pool = {"0",        "-0",       "1999",      "1999.0000001", "44100",  "1e400",
                                         "\"rock\"", "\"rocks\"", "\"Rock\"",  "\"\\u0072ock\"", "\"\"",   "\"\u00e9\"",
                                         "\"a long text of more than twenty-four characters\"", "\"r\\\"ock\""};
  std::vector<std::string> entries;
  for (int i = 0; i < 3000; ++i) {
    // The first term runs from 0 to 12 and the second adds 0 or 1, so the index stays within the
    // fourteen entries and reaches each of them: i = 1 gives 7 + 1 = 8, "Rock". The pattern
    // repeats every 26 turns, which brings the same values back often.
    entries.push_back(pool[static_cast<size_t>(i * 7 % 13 + i % 2)]);
    // Values that pass once, many more than a short memory holds.
    entries.push_back(i % 3 ? std::to_string(i * 0.5) : "\"w" + std::to_string(i) + "\"");
  }
  std::string text = "[";
  // The text holds only the bracket before the first entry, so a size above 1 means that a comma
  // is due.
  for (const std::string& e : entries) text += (text.size() > 1 ? "," : "") + e;
  text += "]";
  P<Value> all = JSON::parse(veko::String::fromUTF8(text.c_str()));
  Handler array(all);
  ASSERT_TRUE(array.isArray());
  ASSERT_EQ(array.toArray()->length(), static_cast<int32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    P<Value> got = array.toArray()->getAt(static_cast<int32_t>(i)).get();
    P<Value> alone = JSON::parse(veko::String::fromUTF8(entries[i].c_str()));
    ASSERT_TRUE(got->equals(alone.get())) << i << ": " << entries[i];
    // 0 and -0 are equal as doubles, so the sign is compared separately to catch one being read as
    // the other.
    if (auto* n = veko::castTo<Number>(alone.get())) {
      EXPECT_EQ(std::signbit(veko::castTo<Number>(got.get())->getValue()), std::signbit(n->getValue())) << entries[i];
    }
  }
}

TEST(Json, ParseIsStrict) {
  // Several of these are valid in JavaScript source, such as the trailing comma, single quotes, +1
  // and NaN, but not in JSON. Others break off early or have text around the value.
  const char* bad[] = {"x{\"a\":1}", "{\"a\":1} x", "{\"a\":1,}", "[1,]", "[01]", "[1.]", "{'a':1}", "[\"a\nb\"]",
                       "[tru]", "[\"\\x\"]", "[", "{\"a\" 1}", "[-]", "[+1]", "[NaN]"};
  for (const char* text : bad) EXPECT_THROW(JSON::parse(S(text)), veko::CParseError) << text;
  // The brackets are balanced, so the one level beyond MaxDepth is the only reason to refuse this
  // text.
  std::string deep(JSON::MaxDepth + 1, '[');
  deep += std::string(JSON::MaxDepth + 1, ']');
  EXPECT_THROW(JSON::parse(S(deep.c_str())), veko::CParseError);
  // Exactly MaxDepth levels must still be read; together with the case above this fixes the limit
  // to the level.
  std::string allowed(JSON::MaxDepth, '[');
  allowed += std::string(JSON::MaxDepth, ']');
  EXPECT_NO_THROW(JSON::parse(S(allowed.c_str())));
}

} // namespace
