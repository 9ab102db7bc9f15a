#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "veko/json/CParserBase.h"
#include "veko/values/IVariant.h"

namespace veko {

class IURI;

// Reads JSON text into variants: objects become CVariantMap (a later member
// with the same key wins), arrays CVariantArray, strings CVariantString,
// true/false CVariantBoolean, null CVariantNull. A number with a fraction
// or an exponent is a CVariantDouble, any other an integer: CVariantInt64,
// or CVariantUInt64 above the signed range; beyond that CJsonParserError.
// Text before the first '{' or '[' is skipped (a byte-order mark, a
// script prefix); anything but white space after the root value is an
// error, and so is nesting deeper than MaxDepth.
class CJsonParser : public CParserBase {
public:
  static constexpr int32_t MaxDepth = 512;

  static P<CJsonParser> createParser();

  // Reads the file through the text-file reader (encoding by byte-order
  // mark, UTF-8 without one) and parses its text.
  P<IVariant> parseFile(const P<IURI>& uri);
  // Null for an empty text.
  P<IVariant> parse(const String& text);
  // The document at the parser's input.
  P<IVariant> parseStream();

  P<IVariant> parseValue(int32_t depth);
  P<IVariant> parseObject(int32_t depth);
  P<IVariant> parseArray(int32_t depth);
  String parseString();
  P<IVariant> parseNumber();
  P<IVariant> parseBool();
  P<IVariant> parseNull();

private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view key) const { return std::hash<std::u16string_view>()(key); }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
  };

  void checkDepth(int32_t depth);
  void skipWhite();
  // A member name: the same names recur in every record of a document, so
  // one string serves all of them.
  String parseKey();

  std::u16string scratch;
  std::string numberText;
  std::unordered_map<std::u16string, String, KeyHash, KeyEqual> keys;
};

} // namespace veko
