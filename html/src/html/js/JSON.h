#pragma once

#include "html/js/BasicObject.h"

namespace html::js {

// The JSON object offered to page script: "stringify" and "parse".
class JSON : public BasicObject {
public:
  // Nesting deeper than this is refused both ways.
  static constexpr int32_t MaxDepth = 512;

  JSON();

  // Throws CInvalidArgError on a value that refers to itself.
  static veko::String stringify(Value* value, int32_t level = 0, const veko::String& indentation = veko::String());
  // The escaped characters of a text, without the quotes; plain ASCII.
  static veko::String escapeString(const veko::String& text);
  // Strict JSON: one value, white space around it only. Null for an empty text.
  // Throws veko::CParseError naming the offset of the fault.
  static veko::P<Value> parse(const veko::String& text);
  static veko::P<Value> parseUTF8(std::string_view text);

  // Shortest text that reads back as the same double.
  static veko::String numberText(double value);

private:
  Handler stringifyMember(const Arguments& args);
  Handler parseMember(const Arguments& args);
};

veko::P<JSON> makeJSON();

} // namespace html::js
