// The script bridge's JSON: any bytes parse to a value or fail with a parser
// error, within 10 s and nesting bounded by the bridge's depth. A value
// parsed from well-formed UTF-8 prints to a text that parses to a value
// printing the same, in the compact and the indented form; what text that
// is no UTF-8 gives is the one rule the bridge and the base library are to
// share, which is not settled here. With BRINDLEX_FUZZ_JSON_AGREEMENT set,
// the bridge and the base library must also accept and refuse the same
// texts, invalid ones included: a check for when they follow one rule.
#include <chrono>
#include <cstdlib>

#include "FuzzSupport.h"
#include "html/js/JSON.h"
#include "veko/errors/CException.h"
#include "veko/json/CJsonParser.h"

using namespace veko;

namespace {

// "value <printed>", "null" or "error".
std::string outcome(std::string_view text, const String& indentation = String()) {
  try {
    P<html::js::Value> value = html::js::JSON::parseUTF8(text);
    if (!value) return "null";
    return "value " + html::js::JSON::stringify(value.get(), 0, indentation).toStdString();
  } catch (const CException&) {
    return "error";
  }
}

// Well-formed UTF-8: shortest forms, no surrogates, nothing beyond U+10FFFF.
bool isUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                                       : lead >= 0xF0 && lead <= 0xF4 ? 3 : -1;
    if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) return false;
    uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)))
      return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

bool baseLibraryAccepts(const std::string& text) {
  try {
    CJsonParser::createParser()->parse(String::fromUTF8(text));
    return true;
  } catch (const CException&) {
    return false;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  const auto start = std::chrono::steady_clock::now();
  const std::string bytes = fuzz::bytesOf(data, size);
  const std::string first = outcome(bytes);
  if (first.rfind("value ", 0) == 0 && isUtf8(bytes)) {
    const std::string printed = first.substr(6);
    fuzz::require(outcome(printed) == first, "a printed value parses to itself");
    const std::string indented = outcome(bytes, String::fromLatin1("  "));
    fuzz::require(outcome(indented.substr(6)) == first, "an indented value parses to the same");
  }
  static const bool agreement = std::getenv("BRINDLEX_FUZZ_JSON_AGREEMENT") != nullptr;
  if (agreement && first != "null")
    fuzz::require((first != "error") == baseLibraryAccepts(bytes), "the bridge and the base library agree");
  fuzz::require(std::chrono::steady_clock::now() - start < std::chrono::seconds(10), "no input takes 10 s");
  return 0;
}
