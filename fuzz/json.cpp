// JSON: any text parses or fails with a parser error; the UTF-8 text and
// its UTF-16 form give the same outcome; a parsed document prints to a text
// that parses to a document printing the same.
#include "FuzzSupport.h"
#include "veko/errors/CException.h"
#include "veko/json/CJsonParser.h"
#include "veko/json/CJsonPrinter.h"
#include "veko/values/IVariant.h"

using namespace veko;

namespace {

std::string outcome(const String& text) {
  CJsonParser parser;
  try {
    P<IVariant> value = parser.parse(text);
    return value ? "value " + CJsonPrinter::print(value, false).toStdString() : "null";
  } catch (const CException& e) {
    return "error " + e.getMessage().toStdString();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::MaxInput) return 0;
  String utf8 = String::fromUTF8(fuzz::bytesOf(data, size));
  std::string first = outcome(utf8);
  fuzz::require(first == outcome(utf8.toWChar()), "UTF-8 and UTF-16 input agree");
  if (first.rfind("value ", 0) == 0) {
    std::string printed = first.substr(6);
    std::string again = outcome(String::fromUTF8(printed));
    fuzz::require(again == first, "a printed document parses to itself");
  }
  return 0;
}
