#pragma once

#include <cstdint>
#include <memory>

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
//
// The steps read the input's units in runs, not one call per character: a
// text in memory directly (a UTF-8 text without converting it first, as
// long as it is well-formed), a stream in blocks that it looks ahead
// through the peekable stream; the stream's read position is left where
// the parse stopped.
class CJsonParser : public CParserBase {
public:
  static constexpr int32_t MaxDepth = 512;

  CJsonParser();
  ~CJsonParser() override;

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

  // What the steps share between documents: their stacks, the member
  // names seen, the stream window.
  struct Workspace;

private:
  // The well-formed UTF-8 text parsed without a conversion; null when the
  // text needs the reading of its UTF-16 units (malformed bytes, errors).
  P<IVariant> parseUTF8(const String& text);
  template <class Step>
  auto runStep(Step step);

  std::unique_ptr<Workspace> work;
};

} // namespace veko
