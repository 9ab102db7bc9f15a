// The bridge's JSON beside JavaScriptCore's JSON.parse and JSON.stringify,
// text by text: texts in the manner of JSONTestSuite (its y_, n_ and i_
// cases), each read by the bridge and by the engine in the same test and
// compared value by value, numbers bit by bit and strings unit by unit.
// The base library's reader must read the texts it accepts the same way.
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <algorithm>
#include <string>

#include "html/js/JSON.h"
#include "html/js/Primitive.h"
#include "support/JsonDescription.h"
#include "veko/json/CJsonParser.h"

using namespace html::js;
using html::test::describe;
using html::test::unitsText;
using veko::P;

namespace {

class Engine {
public:
  Engine() : context(jsc_context_new()) { call(html::test::DescribeScript); }
  ~Engine() { g_object_unref(context); }

  // The answer of fn(the text of these UTF-16 units) in the engine.
  std::string askUnits(const char* fn, const std::u16string& units) {
    std::string list;
    for (char16_t unit : units) list += (list.empty() ? "" : ",") + std::to_string(unit);
    return call((std::string(fn) + "(String.fromCharCode(" + list + "))").c_str());
  }

  // The answer of fn(text) in the engine.
  std::string ask(const char* fn, const std::string& text) {
    JSCValue* argument = jsc_value_new_string(context, text.c_str());
    jsc_context_set_value(context, "text", argument);
    g_object_unref(argument);
    return call((std::string(fn) + "(text)").c_str());
  }

private:
  std::string call(const char* code) {
    JSCValue* value = jsc_context_evaluate(context, code, -1);
    std::string out;
    if (value && jsc_value_is_string(value)) {
      gchar* text = jsc_value_to_string(value);
      out = text;
      g_free(text);
    }
    if (value) g_object_unref(value);
    return out;
  }

  JSCContext* context;
};

// What the base library's reader must give for a text the engine reads.
enum class Base {
  Same,     // the same values
  Refuses,  // an error: its root is an object or an array, its numbers fit a double
  Differs,  // its integers are 64-bit integers, which have no -0
};

struct Case {
  const char* name;
  const char* text;
  Base base = Base::Same;
};

const Case Cases[] = {
    // Numbers.
    {"y_number_0e1", "[0e1]"},
    {"y_number_minus_zero", "[-0]", Base::Differs},
    {"y_number_negative_zero_real", "[-0.0]"},
    {"y_number_real_capital_e_pos_exp", "[1E+2]"},
    {"y_number_simple_real", "[123.456789]"},
    {"y_number_real_fraction_exponent", "[123.456e78]"},
    {"y_number_after_space", "[ 4]"},
    {"y_number_double_close_to_zero", "[-0.000000000000000000000000000000000000000000000000000000000000000000000000000001]"},
    {"y_number_small_plain", "[0.000001]"},
    {"y_number_small_exponent", "[1e-7]"},
    {"y_number_small_fraction_exponent", "[1.5e-7]"},
    {"y_number_large_plain", "[123456789012345680000]", Base::Refuses},
    {"y_number_1e21", "[1e21]"},
    {"y_number_1e22", "[1E22]"},
    {"y_number_2_pow_53_plus_1", "[9007199254740993]"},
    {"y_number_fraction", "[0.1]"},
    {"y_number_min_subnormal", "[4.9e-324]"},
    {"y_number_below_half_min_subnormal", "[2.4703282292062327e-324]"},
    {"y_number_above_half_min_subnormal", "[2.4703282292062328e-324]"},
    {"y_number_max", "[1.7976931348623157e308]"},
    {"y_number_rounds_to_max", "[1.7976931348623158e308]"},
    {"i_number_rounds_to_infinity", "[1.7976931348623159e308]", Base::Refuses},
    {"i_number_double_huge_neg_exp", "[123.456e-789]"},
    {"i_number_underflow", "[1e-400]"},
    {"i_number_negative_underflow", "[-1e-400]"},
    {"i_number_real_underflow", "[123e-10000000]"},
    {"i_number_negative_real_underflow", "[-123e-10000000]"},
    {"i_number_zero_fraction_underflow", "[0.00001e-400]"},
    {"i_number_overflow", "[1e400]", Base::Refuses},
    {"i_number_negative_overflow", "[-1e400]", Base::Refuses},
    {"i_number_neg_int_huge_exp", "[-1e+9999]", Base::Refuses},
    {"i_number_pos_double_huge_exp", "[1.5e+9999]", Base::Refuses},
    {"i_number_real_pos_overflow", "[123123e100000]", Base::Refuses},
    {"i_number_huge_exp", "[0.4e00669999999999999999999999999999999999999999999999999999999999999999999999999999"
                          "999999999999999999999999999999999999999999999999999999999969999999006]",
     Base::Refuses},
    {"i_number_too_big_neg_int", "[-123123123123123123123123123123]", Base::Refuses},
    {"i_number_too_big_pos_int", "[100000000000000000000]", Base::Refuses},
    {"i_number_very_big_negative_int", "[-237462374673276894279832749832423479823246327846]", Base::Refuses},
    {"i_number_top_level_underflow", "1e-400", Base::Refuses},
    {"n_number_0.e1", "[0.e1]"},
    {"n_number_minus_space_1", "[- 1]"},
    {"n_number_leading_zero", "[012]"},
    {"n_number_infinity", "[Infinity]"},
    {"n_number_NaN", "[NaN]"},
    {"n_number_plus", "[+1]"},
    {"n_number_exponent_without_digits", "[1e]"},
    // Strings.
    {"y_string_1_2_3_bytes_UTF-8_sequences", "[\"\\u0060\\u012a\\u12AB\"]"},
    {"y_string_accepted_surrogate_pair", "[\"\\uD801\\udc37\"]"},
    {"y_string_escaped_noncharacter", "[\"\\uFFFF\"]"},
    {"y_string_null_escape", "[\"a\\u0000b\"]"},
    {"y_string_utf8", "[\"\xE2\x82\xAC\xF0\x9D\x84\x9E\xC3\xA9\"]"},
    {"y_string_escapes", "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]"},
    {"i_string_1st_surrogate_but_2nd_missing", "[\"\\uDADA\"]"},
    {"i_string_1st_valid_surrogate_2nd_invalid", "[\"\\uD888\\u1234\"]"},
    {"i_string_incomplete_surrogate_and_escape_valid", "[\"\\uD800\\n\"]"},
    {"i_string_incomplete_surrogate_pair", "[\"\\uDd1ea\"]"},
    {"i_string_incomplete_surrogates_escape_valid", "[\"\\uD800\\uD800\\n\"]"},
    {"i_string_invalid_lonely_surrogate", "[\"\\ud800\"]"},
    {"i_string_invalid_surrogate", "[\"\\ud800abc\"]"},
    {"i_string_inverted_surrogates_U+1D11E", "[\"\\uDd1e\\uD834\"]"},
    {"i_string_lone_second_surrogate", "[\"\\uDFAA\"]"},
    {"i_string_lone_surrogate_among_text", "[\"x\\uD800y\",\"\\uDC00a\"]"},
    {"i_object_key_lone_surrogate", "{\"\\ud800\":1}"},
    {"i_string_top_level_lone_surrogate", "\"\\udc00\"", Base::Refuses},
    {"n_string_escape_x", "[\"\\x00\"]"},
    {"n_string_unescaped_tab", "[\"a\tb\"]"},
    {"n_string_incomplete_escaped_character", "[\"\\u00A\"]"},
    {"n_string_single_quote", "['single quote']"},
    // Structure.
    {"y_object_duplicated_key", "{\"a\":\"b\",\"a\":\"c\"}"},
    {"y_object_empty_key", "{\"\":0}"},
    {"y_array_nested", "[[[]],{\"a\":[null,true,false]}]"},
    {"n_array_extra_comma", "[1,]"},
    {"n_object_trailing_comma", "{\"id\":0,}"},
    {"n_structure_trailing_text", "[1] x"},
    {"n_incomplete_true", "[tru]"},
};

TEST(JsonReference, TextsReadAsJavaScriptCoreReadsThem) {
  Engine engine;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    std::string expected = engine.ask("probe", c.text);
    ASSERT_FALSE(expected.empty());
    std::string read;
    try {
      read = describe(JSON::parseUTF8(c.text).get());
    } catch (const veko::CParseError&) {
      read = "error";
    }
    EXPECT_EQ(read, expected) << c.text;
    // A UTF-16 text reads as its UTF-8 form does.
    if (expected != "error") {
      EXPECT_EQ(describe(JSON::parse(veko::String::fromUTF8(c.text).toUTF16()).get()), expected);
    }
    // Writing what was read again gives the engine's text where that is
    // plain ASCII (the bridge writes every other character as an escape),
    // and always a text the engine reads as its own.
    if (expected != "error") {
      std::string written = JSON::stringify(JSON::parseUTF8(c.text).get()).toStdString();
      std::string theirs = engine.ask("rewrite", c.text);
      EXPECT_EQ(engine.ask("probe", written), engine.ask("probe", theirs)) << written;
      if (std::all_of(theirs.begin(), theirs.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x7F; })) {
        EXPECT_EQ(written, theirs);
      }
    }

    // The base library's reader: strict texts it reads alike.
    if (expected == "error") continue;
    std::string base;
    try {
      base = describe(veko::CJsonParser().parse(veko::String::fromUTF8(c.text)).get());
    } catch (const veko::CException&) {
      base = "error";
    }
    if (c.base == Base::Same) {
      EXPECT_EQ(base, expected) << "base library: " << c.text;
    } else if (c.base == Base::Refuses) {
      EXPECT_EQ(base, "error") << "base library: " << c.text;
    }
  }
}

// A UTF-16 text reads unit by unit, as JSON.parse reads its string: an
// unpaired surrogate in it is kept where a string may hold it, and refused
// where JSON has no place for it.
TEST(JsonReference, UTF16TextsKeepTheirUnpairedSurrogates) {
  Engine engine;
  const std::u16string texts[] = {
      {u'[', u'"', 0xD800, u'"', u']'},
      {u'[', u'"', u'a', 0xDC00, u'b', u'"', u']'},
      {u'[', u'"', 0xD83D, u'\\', u'u', u'd', u'e', u'0', u'0', u'"', u']'},
      {u'{', u'"', 0xDFFF, u'"', u':', u'1', u'}'},
      {u'[', 0xD800, u']'},
      {u'[', u'"', u'\\', 0xD800, u'"', u']'},
  };
  for (const std::u16string& text : texts) {
    std::string expected = engine.askUnits("probe", text);
    SCOPED_TRACE(expected);
    std::string read;
    try {
      read = describe(JSON::parse(veko::String(text.data(), static_cast<int32_t>(text.size()))).get());
    } catch (const veko::CParseError&) {
      read = "error";
    }
    EXPECT_EQ(read, expected);
  }
}

// Program values, lone surrogates among them, written as JSON.stringify
// writes the values that page script reads from that text.
TEST(JsonReference, ProgramTextsAreWrittenAsJavaScriptCoreWritesThem) {
  Engine engine;
  const char16_t loneHigh[] = {u'x', 0xD800, u'y', 0};
  const char16_t loneLow[] = {0xDC00, u'a', 0};
  const char16_t pair[] = {0xD83D, 0xDE00, 0};
  const char16_t reversed[] = {0xDE00, 0xD83D, 0};
  const struct {
    veko::String text;
    const char* written;
  } cases[] = {
      {veko::String(loneHigh), "\"x\\ud800y\""},
      {veko::String(loneLow), "\"\\udc00a\""},
      {veko::String(pair), "\"\\ud83d\\ude00\""},
      {veko::String(reversed), "\"\\ude00\\ud83d\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    P<Value> value = makeString(c.text);
    std::string written = JSON::stringify(value.get()).toStdString();
    EXPECT_EQ(written, c.written);
    // The engine reads the text as the same units, and writes a lone
    // surrogate as the same escape.
    EXPECT_EQ(engine.ask("probe", written), unitsText(c.text));
    std::string theirs = engine.ask("rewrite", written);
    if (theirs.find('\\') != std::string::npos) {
      EXPECT_EQ(theirs, written);
    }
    // And the bridge reads it back as those units.
    EXPECT_EQ(describe(JSON::parseUTF8(written).get()), unitsText(c.text));
  }
}

// Malformed UTF-8 in a program's text is written as the page would have
// decoded it: U+FFFD for each malformed part, never as a guessed sequence.
TEST(JsonReference, MalformedUTF8IsWrittenAsReplacementCharacters) {
  const struct {
    const char* bytes;
    const char* written;
  } cases[] = {
      {"\xFF\xFF\xFF\xFF", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
      {"a\xF0\x9F\x98", "\"a\\ufffd\""},
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
      {"\xC0\xAF", "\"\\ufffd\\ufffd\""},
      {"\xE2\x82" "b", "\"\\ufffdb\""},
  };
  for (const auto& c : cases) {
    P<Value> value = makeString(veko::String::fromUTF8(c.bytes));
    EXPECT_EQ(JSON::stringify(value.get()).toStdString(), c.written) << c.written;
  }
}

} // namespace
