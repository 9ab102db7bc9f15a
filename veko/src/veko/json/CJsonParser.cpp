#include "veko/json/CJsonParser.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "veko/errors/CException.h"
#include "veko/streams/CTextFileReader.h"
#include "veko/streams/ITextFileReader.h"
#include "veko/uri/IURI.h"
#include "veko/values/CVariant.h"

namespace veko {

namespace {

String lit(const char* text) { return String::fromLiteral(text); }

bool isWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Variants never change, so every document shares these.
const P<CVariantBoolean>& trueValue() {
  static const P<CVariantBoolean> value = CVariantBoolean::create(true);
  return value;
}
const P<CVariantBoolean>& falseValue() {
  static const P<CVariantBoolean> value = CVariantBoolean::create(false);
  return value;
}
const P<CVariantNull>& nullValue() {
  static const P<CVariantNull> value = CVariantNull::create();
  return value;
}

} // namespace

P<CJsonParser> CJsonParser::createParser() { return makeP<CJsonParser>(); }

P<IVariant> CJsonParser::parseFile(const P<IURI>& uri) {
  CTextFileReader reader(*uri, TextUTF8);
  return parse(reader.getText());
}

P<IVariant> CJsonParser::parse(const String& text) {
  if (text.isEmpty()) return nullptr;
  setInputText(text);
  return parseStream();
}

String CJsonParser::parseKey() {
  const char16_t* start = textCursor();
  if (start) {
    const char16_t* p = start;
    const char16_t* e = textEnd();
    while (p < e && (*p == u' ' || *p == u'\t' || *p == u'\n' || *p == u'\r')) ++p;
    if (p < e && *p == u'"') {
      const char16_t* q = ++p;
      while (q < e && *q != u'"' && *q != u'\\') ++q;
      if (q < e && *q == u'"' && q > p) {
        std::u16string_view name(p, static_cast<size_t>(q - p));
        auto it = keys.find(name);
        if (it == keys.end()) {
          if (keys.size() >= 4096) keys.clear();
          it = keys.emplace(std::u16string(name), String(p, static_cast<int32_t>(q - p))).first;
        }
        setTextCursor(q + 1);
        return it->second;
      }
    }
  }
  return parseString();
}

void CJsonParser::checkDepth(int32_t depth) {
  if (depth > MaxDepth) throw CJsonParserError(lit("maximum nesting depth exceeded"));
}

// White space up to the next character; the end of the input is left to
// the step that needs a character.
void CJsonParser::skipWhite() {
  if (const char16_t* p = textCursor()) {
    const char16_t* e = textEnd();
    while (p < e && isWhite(*p)) ++p;
    setTextCursor(p);
    return;
  }
  char16_t c;
  while (tryPeek(c) && isWhite(c)) advance();
}

P<IVariant> CJsonParser::parseStream() {
  keys.clear();
  skipToStart();
  char16_t c = peekChar();
  P<IVariant> root;
  if (c == u'{') root = parseObject(1);
  else if (c == u'[') root = parseArray(1);
  else throw CJsonParserError(lit("could not parse Json String, first element must be an object or an array"));
  skipWhite();
  if (hasMoreChars()) throw CJsonParserError(lit("unexpected text after the root value"));
  return root;
}

P<IVariant> CJsonParser::parseValue(int32_t depth) {
  skipIgnoredChars();
  char16_t c = peekChar();
  switch (c) {
  case u'"': return CVariantString::create(parseString());
  case u't': case u'T': case u'f': case u'F': return parseBool();
  case u'n': case u'N': return parseNull();
  case u'[': return parseArray(depth + 1);
  case u'{': return parseObject(depth + 1);
  default:
    if (c == u'-' || isDigit(c)) return parseNumber();
    throw CJsonParserError(lit("unknown object for parse value"));
  }
}

P<IVariant> CJsonParser::parseObject(int32_t depth) {
  checkDepth(depth);
  skipIgnoredChars();
  expectChar(u'{');
  P<CVariantMap> map = CVariantMap::create();
  skipIgnoredChars();
  char16_t c;
  if (tryPeek(c) && c == u'}') {
    advance();
    return map;
  }
  for (;;) {
    skipIgnoredChars();
    String key = parseKey();
    skipIgnoredChars();
    expectChar(u':');
    skipIgnoredChars();
    P<IVariant> value = parseValue(depth);
    map->set(key, value);
    skipIgnoredChars();
    if (tryPeek(c) && c == u',') {
      advance();
      continue;
    }
    break;
  }
  skipIgnoredChars();
  expectChar(u'}');
  return map;
}

P<IVariant> CJsonParser::parseArray(int32_t depth) {
  checkDepth(depth);
  skipIgnoredChars();
  expectChar(u'[');
  P<CVariantArray> array = CVariantArray::create();
  skipIgnoredChars();
  char16_t c;
  if (tryPeek(c) && c == u']') {
    advance();
    return array;
  }
  array->add(parseValue(depth));
  skipIgnoredChars();
  while (tryPeek(c) && c == u',') {
    advance();
    array->add(parseValue(depth));
    skipIgnoredChars();
  }
  expectChar(u']');
  return array;
}

String CJsonParser::parseString() {
  skipIgnoredChars();
  expectChar(u'"');
  char16_t c;
  if (!tryPeek(c)) throw CJsonParserError(lit("unexspected end of stream"));
  if (c == u'"') {
    advance();
    return String::emptyUTF8();
  }
  // A string without escapes in a text in memory is one copy of its units.
  if (const char16_t* start = textCursor()) {
    const char16_t* p = start;
    const char16_t* e = textEnd();
    while (p < e && *p != u'"' && *p != u'\\') ++p;
    if (p < e && *p == u'"') {
      setTextCursor(p + 1);
      return String(start, static_cast<int32_t>(p - start));
    }
  }
  scratch.clear();
  while (hasMoreChars()) {
    c = readChar();
    if (c == u'\\') {
      char16_t e = readChar();
      switch (e) {
      case u'"': case u'/': case u'\\': scratch += e; break;
      case u'b': scratch += u'\b'; break;
      case u'f': scratch += u'\f'; break;
      case u'n': scratch += u'\n'; break;
      case u'r': scratch += u'\r'; break;
      case u't': scratch += u'\t'; break;
      case u'u': case u'U': scratch += readUnicodeEscape(); break;
      default: {
        String message = lit("unknown char in excaped string: ") + charText(e);
        throw CJsonParserError(message);
      }
      }
    } else {
      scratch += c;
    }
    if (peekChar() == u'"') {
      advance();
      return String(scratch.data(), static_cast<int32_t>(scratch.size()));
    }
  }
  throw CJsonParserError(lit("unexspected end of stream"));
}

// The number's text decides its class: a fraction or an exponent makes a
// double, read with correct rounding; otherwise an integer, which must fit.
P<IVariant> CJsonParser::parseNumber() {
  numberText.clear();
  char16_t c;
  bool negative = false;
  if (tryPeek(c) && c == u'-') {
    advance();
    negative = true;
    numberText += '-';
  }
  size_t intStart = numberText.size();
  if (tryPeek(c) && c == u'0') {
    advance();
    numberText += '0';
  } else {
    while (tryPeek(c) && isDigit(c)) {
      advance();
      numberText += static_cast<char>(c);
    }
  }
  size_t intDigits = numberText.size() - intStart;
  bool isDouble = false;
  size_t fracStart = 0, fracDigits = 0;
  if (tryPeek(c) && c == u'.') {
    advance();
    isDouble = true;
    if (intDigits == 0) numberText += '0';
    numberText += '.';
    fracStart = numberText.size();
    while (tryPeek(c) && isDigit(c)) {
      advance();
      numberText += static_cast<char>(c);
    }
    fracDigits = numberText.size() - fracStart;
    if (fracDigits == 0) numberText.pop_back();
  }
  int64_t exponent = 0;
  if (tryPeek(c) && (c == u'e' || c == u'E')) {
    advance();
    isDouble = true;
    bool negativeExponent = false;
    if (tryPeek(c) && c == u'-') {
      advance();
      negativeExponent = true;
    }
    if (tryPeek(c) && c == u'+') advance();
    while (tryPeek(c) && isDigit(c)) {
      advance();
      // Saturates: far beyond any double's range either way.
      if (exponent < 1000000000) exponent = exponent * 10 + (c - u'0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (!isDouble) {
    uint64_t magnitude = 0;
    for (size_t i = intStart; i < numberText.size(); ++i) {
      uint64_t digit = static_cast<uint64_t>(numberText[i] - '0');
      if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
        throw CJsonParserError(lit("number out of range"));
      magnitude = magnitude * 10 + digit;
    }
    if (negative) {
      if (magnitude > uint64_t(1) << 63) throw CJsonParserError(lit("number out of range"));
      return CVariantInt64::create(static_cast<int64_t>(0 - magnitude));
    }
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return CVariantUInt64::create(magnitude);
    return CVariantInt64::create(static_cast<int64_t>(magnitude));
  }
  if (intDigits == 0 && fracDigits == 0) return CVariantDouble::create(negative ? -0.0 : 0.0);
  if (exponent != 0) {
    numberText += 'e';
    numberText += std::to_string(exponent);
  }
  double value = 0.0;
  const char* first = numberText.data();
  const char* last = first + numberText.size();
  auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Which way it left the range: the decimal magnitude of the digits
    // plus the exponent.
    int64_t magnitude = 0;
    size_t i = intStart;
    while (i < intStart + intDigits && numberText[i] == '0') ++i;
    if (i < intStart + intDigits) {
      magnitude = static_cast<int64_t>(intStart + intDigits - i);
    } else {
      size_t zeros = 0;
      while (zeros < fracDigits && numberText[fracStart + zeros] == '0') ++zeros;
      magnitude = -static_cast<int64_t>(zeros);
    }
    if (magnitude + exponent > 0) throw CJsonParserError(lit("number out of range"));
    value = negative ? -0.0 : 0.0;
  } else if (result.ec != std::errc()) {
    throw CJsonParserError(lit("number out of range"));
  }
  return CVariantDouble::create(value);
}

P<IVariant> CJsonParser::parseBool() {
  char16_t word[4];
  if (readChars(word, 4) < 4) throw CEndOfStreamError();
  if (word[0] == u't' && word[1] == u'r' && word[2] == u'u' && word[3] == u'e') return trueValue();
  if (word[0] == u'f' && word[1] == u'a' && word[2] == u'l' && word[3] == u's') {
    char16_t c;
    if (tryPeek(c) && c == u'e') {
      advance();
      return falseValue();
    }
  }
  throw CJsonParserError(lit("could not parse boolean value"));
}

P<IVariant> CJsonParser::parseNull() {
  try {
    expectCharIgnoreCase(u'n');
    expectCharIgnoreCase(u'u');
    expectCharIgnoreCase(u'l');
    expectCharIgnoreCase(u'l');
  } catch (const CParseError& e) {
    throw CJsonParserError(e.getMessage());
  }
  return nullValue();
}

} // namespace veko
