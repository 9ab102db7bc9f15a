/*
 * Turns script values into JSON text and JSON text into script values, and offers both to script
 * as members of one object. Writing walks the value recursively and appends pure ASCII to a single
 * string, with a path of open objects to catch cycles and excess depth. Reading is a recursive
 * descent over UTF-8 bytes with one cursor that every parse step moves forward. UTF-16 input is
 * first turned into UTF-8 with its unpaired surrogates kept in three-byte form. A writer or reader
 * serves one call and is then dropped, so an exception may leave its state half done.
 */
#include "html/js/JSON.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "html/js/Primitive.h"
#include "veko/base/Cast.h"
#include "veko/json/JsonText.h"

namespace html::js {

namespace {

const char HexDigits[] = "0123456789abcdef";

void appendUnit(std::string& out, char16_t c) {
    switch (c) {
      case 0x08: out += "\\b"; return;
      case 0x09: out += "\\t"; return;
      case 0x0A: out += "\\n"; return;
      case 0x0C: out += "\\f"; return;
      case 0x0D: out += "\\r"; return;
      case '"': out += "\\\""; return;
      case '\\': out += "\\\\"; return;
      default: break;
    }
    if (c >= 0x20 && c <= 0x7E) {
      out += static_cast<char>(c);
    } else {
      char escape[6] = {'\\', 'u', HexDigits[(c >> 12) & 15], HexDigits[(c >> 8) & 15], HexDigits[(c >> 4) & 15],
                        HexDigits[c & 15]};
      out.append(escape, 6);
    }
}

// Runs that need no escape go in at once.
template <class Unit>
const Unit* plainRunEnd(const Unit* p, const Unit* end) {
  while (p < end && *p >= 0x20 && *p <= 0x7E && *p != '"' && *p != '\\') ++p;
  // Either the end or the first unit that needs more than a plain copy; the callers must test for
  // the end before they read it.
  return p;
}

// UTF-8 bytes as escaped ASCII; malformed bytes as a browser decodes them,
// U+FFFD for each malformed part.
void appendEscapedUTF8(std::string& out, const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    const unsigned char* run = p;
    p = plainRunEnd(p, end);
    if (p != run) out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
    if (p == end) break;
    // An ASCII byte that stopped the run is a quote, a backslash, 0x7F or a control character, so
    // it needs no decoding.
    if (*p < 0x80) {
      appendUnit(out, static_cast<char16_t>(*p++));
      continue;
    }
    uint32_t cp;
    p += veko::json::readUTF8Replacing(p, end, cp);
    if (cp > 0xFFFF) {
      // Beyond the BMP: the UTF-16 surrogate pair, one escape each.
      appendUnit(out, static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      // The low ten bits need no subtraction, because 0x10000 is a multiple of 0x400. U+1F600
      // gives 0xD83D from the line above and 0xDE00 here.
      appendUnit(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      appendUnit(out, static_cast<char16_t>(cp));
    }
  }
}

// Code units each as itself: a byte of Latin-1, or a UTF-16 unit, an
// unpaired surrogate too (JSON.stringify writes it as its escape).
template <class Unit>
void appendEscapedUnits(std::string& out, const Unit* p, const Unit* end) {
  while (p < end) {
    const Unit* run = p;
    p = plainRunEnd(p, end);
    if constexpr (sizeof(Unit) == 1) {
      out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
    } else {
      // Wide units are narrowed one by one; the run holds only 0x20 to 0x7E, so no bits are lost.
      for (; run < p; ++run) out += static_cast<char>(*run);
    }
    if (p < end) appendUnit(out, static_cast<char16_t>(*p++));
  }
}

void appendEscaped(std::string& out, const veko::String& s) {
  const veko::IString* text = s.get();
  // A null string adds nothing, so a caller that writes the quotes itself ends up with "".
  if (!text) return;
  if (text->getEncodingId() == veko::EncodingLatin1) {
    appendEscapedUnits(out, text->getData(), text->getData() + text->getByteLength());
    return;
  }
  if (text->getEncodingId() == veko::EncodingUTF8) {
    appendEscapedUTF8(out, text->getData(), text->getData() + text->getByteLength());
    return;
  }
  // UTF-16 as it stands; the code page and UTF-32 through their UTF-16 form.
  veko::String wide = text->getEncodingId() == veko::EncodingUTF16 ? s : s.toWChar();
  // The units point into the buffer of the string above, which must stay in scope until they are
  // written.
  const auto* units = reinterpret_cast<const char16_t*>(wide->getData());
  appendEscapedUnits(out, units, units + wide->getByteLength() / 2);
}

// A number as JavaScript writes it (Number.prototype.toString): the
// shortest digits that read back as the same double, plain from 1e-6 up to
// 1e21, in exponent form outside, the exponent without leading zeros; -0
// as 0.
void appendNumber(std::string& out, double value) {
  // Takes finite values; the writer turns the others into null before it comes here. Both zeros
  // compare equal to 0, which is how -0 loses its sign.
  if (value == 0) {
    out += '0';
    return;
  }
  // Whole numbers below 2^53 are exact, and their integer digits are what JavaScript prints.
  // Larger ones must go the long way: 2^60 is 1152921504606846976, but its shortest digits are
  // padded with zeros to 1152921504606847000.
  if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
    char digits[24];
    auto written = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value));
    out.append(digits, written.ptr);
    return;
  }
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const char* p = buffer;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  // d.ddde-x: the digits without the point, and the exponent.
  char digits[32];
  // The number of significant digits. 1234.5 arrives as 1.2345e+03 and leaves the digits 12345
  // with k = 5.
  int k = 0;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits[k++] = *p;
  }
  ++p;
  // from_chars does not accept a leading plus sign, so it is stepped over.
  if (*p == '+') ++p;
  int exponent = 0;
  std::from_chars(p, result.ptr, exponent);
  // The position of the decimal point counted from the first digit.
  int n = exponent + 1;
  // A whole number: the digits, then zeros up to the point. 1e20 has k = 1 and n = 21, so twenty
  // zeros follow; 1e21 has n = 22 and falls through to the exponent form.
  if (k <= n && n <= 21) {
    out.append(digits, static_cast<size_t>(k));
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    // The point falls inside the digits: 1234.5 has n = 4, so four digits go before it and one
    // after.
    out.append(digits, static_cast<size_t>(n));
    out += '.';
    out.append(digits + n, static_cast<size_t>(k - n));
  } else if (-6 < n && n <= 0) {
    // A small fraction gets -n zeros after the point: 1e-6 has n = -5 and becomes 0.000001.
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out.append(digits, static_cast<size_t>(k));
  } else {
    // Exponent form, with a point only if more than one digit is left. 1.5e-7 has k = 2 and n =
    // -6, so the exponent printed is n - 1 = -7.
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits + 1, static_cast<size_t>(k - 1));
    }
    out += n - 1 < 0 ? "e-" : "e+";
    char exponentText[8];
    auto end = std::to_chars(exponentText, exponentText + sizeof exponentText, std::abs(n - 1));
    out.append(exponentText, end.ptr);
  }
}

// Builds the text of one value in out. The write methods return whether they added anything, and
// the callers add a comma or take back a member name by that answer. A method that returns false
// must therefore leave out as it found it.
class Writer {
public:
  std::string out;

  // False when the value writes nothing (a function, a constructor).
  bool write(Value* value) {
    if (!value) {
      out += "null";
      return true;
    }
    // Most values of a document are primitives and the program's own objects
    // and arrays, of a handful of classes: what each class is, is found out once.
    if (Primitive* primitive = value->asPrimitive()) {
      switch (kindOf(primitive)) {
        case Kind::Text:
          out += '"';
          appendEscaped(out, static_cast<String*>(primitive)->getText());
          out += '"';
          return true;
        case Kind::Numeric: {
          double number = static_cast<Number*>(primitive)->getValue();
          // JSON has no form for infinities and NaN, so they become null.
          if (std::isfinite(number)) {
            appendNumber(out, number);
          } else {
            out += "null";
          }
          return true;
        }
        case Kind::Flag: out += static_cast<Boolean*>(primitive)->getValue() ? "true" : "false"; return true;
        default: out += "null"; return true;
      }
    }
    if (BasicObject* basic = value->asBasicObject()) {
      // Exactly the program's plain classes: no cast delegates, no toJSON of a class.
      const std::type_info& type = typeid(*basic);
      // The exact type is compared, so a derived class, such as a function or the JSON object
      // itself, takes the general way. The flag spares the map lookup for objects on which toJSON
      // was never set.
      if ((type == typeid(BasicObject) || type == typeid(BasicArray)) &&
          (!basic->mayHaveToJSON() || !basic->ownMembers().count(toJsonName())))
        return writeBasic(basic, type == typeid(BasicArray));
    }
    return writeGeneral(value);
  }

private:
  enum class Kind { Text, Numeric, Flag, Nothing };

  Kind kindOf(Primitive* primitive) {
    // The type is compared by address. Should one class ever show two addresses, it only gets a
    // second entry, found by the same casts.
    const std::type_info* type = &typeid(*primitive);
    for (const auto& [known, kind] : kinds) {
      if (known == type) return kind;
    }
    Kind kind = dynamic_cast<String*>(primitive)    ? Kind::Text
                : dynamic_cast<Number*>(primitive)  ? Kind::Numeric
                : dynamic_cast<Boolean*>(primitive) ? Kind::Flag
                                                    : Kind::Nothing;
    // The list is searched from the front, so it is kept short; types beyond the sixteenth are
    // still told apart, by casts at each call.
    if (kinds.size() < 16) kinds.emplace_back(type, kind);
    return kind;
  }

  // Reads elements and members straight from their containers, so no prototype members are made
  // just for writing. The caller has already made sure that the object has no toJSON of its own.
  bool writeBasic(BasicObject* basic, bool isArray) {
    enter(basic);
    if (isArray) {
      out += '[';
      size_t start = out.size();
      for (const auto& element : static_cast<BasicArray*>(basic)->getElements()) {
        if (write(element.get())) out += ',';
      }
      // Each element written ended with a comma, and the last one is taken back here. The size
      // test protects the opening bracket of an array that wrote nothing.
      if (out.size() > start) out.pop_back();
      out += ']';
    } else {
      out += '{';
      size_t start = out.size();
      for (const auto& [name, member] : basic->ownMembers()) writeMember(name, member.get());
      if (out.size() > start) out.pop_back();
      out += '}';
    }
    leave();
    return true;
  }

  bool writeGeneral(Value* value) {
    if (auto* primitive = dynamic_cast<Primitive*>(value)) return writePrimitive(primitive);
    // Must come before the test for Object, because a function is an object as well and would
    // otherwise be written with its members.
    if (veko::castTo<Function>(value) || veko::castTo<Class>(value)) return false;
    if (auto* object = veko::castTo<Object>(value)) return writeObjectLike(object);
    if (!veko::castTo<Primitive>(value)) {
      out += "null";
    } else if (auto* b = veko::castTo<Boolean>(value)) {
      out += b->getValue() ? "true" : "false";
    } else if (auto* s = veko::castTo<String>(value)) {
      out += '"';
      appendEscaped(out, s->getText());
      out += '"';
    } else if (auto* n = veko::castTo<Number>(value); n && std::isfinite(n->getValue())) {
      appendNumber(out, n->getValue());
    } else {
      out += "null";
    }
    return true;
  }

  bool writePrimitive(Primitive* value) {
    if (auto* s = dynamic_cast<String*>(value)) {
      out += '"';
      appendEscaped(out, s->getText());
      out += '"';
    } else if (auto* n = dynamic_cast<Number*>(value)) {
      if (std::isfinite(n->getValue())) {
        appendNumber(out, n->getValue());
      } else {
        out += "null";
      }
    } else if (auto* b = dynamic_cast<Boolean*>(value)) {
      out += b->getValue() ? "true" : "false";
    } else {
      out += "null";
    }
    return true;
  }

  bool writeObjectLike(Object* object) {
    // The object stays on the path while its toJSON runs and its result is written. A toJSON that
    // returns its own object is so reported as circular instead of recursing without end.
    enter(object);
    bool wrote = true;
    // The program's own objects are read directly: no handles, no name lists.
    if (auto* basic = dynamic_cast<BasicObject*>(object);
        basic && !basic->ownMembers().count(toJsonName()) && !dynamic_cast<JSON*>(object)) {
      // writeBasic enters the object itself; left on the path, it would be taken for a cycle.
      leave();
      return writeBasic(basic, dynamic_cast<BasicArray*>(object) != nullptr);
    }
    if (object->hasMember(toJsonName())) {
      veko::P<Value> member = object->getMember(toJsonName()).getValue();
      if (auto* function = veko::castTo<Function>(member.get())) {
        // toJSON is called without arguments, so it does not learn the member name under which its
        // object stands.
        veko::P<Value> result = function->call(Arguments()).getValue();
        // What toJSON gives is written as JSON in its turn.
        wrote = write(result.get());
        leave();
        return wrote;
      }
    }
    if (auto* array = veko::castTo<Array>(object)) {
      writeArray(array);
    } else {
      writeObject(object);
    }
    leave();
    return wrote;
  }

  void writeArray(Array* array) {
    out += '[';
    size_t start = out.size();
    // The length is read once, so elements added by script during the loop are not written.
    int32_t n = array->length();
    for (int32_t i = 0; i < n; ++i) {
      veko::P<Value> element = array->getAt(i).getValue();
      if (write(element.get())) out += ',';
    }
    if (out.size() > start) out.pop_back();
    out += ']';
  }

  void writeObject(Object* object) {
    out += '{';
    size_t start = out.size();
    // The names come as a list of their own, so a member read that changes the object does not
    // disturb the loop.
    for (const auto& name : object->getMemberNames()) {
      veko::P<Value> member = object->getMember(name).getValue();
      writeMember(name, member.get());
    }
    if (out.size() > start) out.pop_back();
    out += '}';
  }

  // Latin-1 like the names the reader makes, so they compare unit by unit.
  static const veko::String& toJsonName() {
    static const veko::String name = veko::String::fromLatin1("toJSON");
    return name;
  }

  static bool isConstructorName(const veko::String& name) {
    static const veko::String constructor = veko::String::fromLatin1("constructor");
    static const veko::String prototype = veko::String::fromLatin1("prototype");
    // The length is tested first because it rules out nearly all names without a text comparison.
    // Case does not matter: "Constructor" matches too.
    int32_t length = name.getLength();
    return (length == 11 && name.equalsIgnoreCase(constructor)) || (length == 9 && name.equalsIgnoreCase(prototype));
  }

  void writeMember(const veko::String& name, Value* member) {
    // Leaves out the links to constructor and prototype, but keeps a plain value that happens to
    // have such a name, as in {"constructor":"Smith"}.
    if (isConstructorName(name) && !veko::castTo<Primitive>(member)) return;
    // The name is written before it is known whether the value writes anything. For a function the
    // text is cut back to this mark, so neither the name nor a stray comma remains.
    size_t mark = out.size();
    out += '"';
    appendEscaped(out, name);
    out += "\":";
    if (write(member)) {
      out += ',';
    } else {
      out.resize(mark);
    }
  }

  // Every enter needs its leave on the normal way out. Only objects still open are on the path, so
  // the same object may appear twice side by side, but not inside itself.
  void enter(Object* object) {
    for (Object* open : path) {
      if (open == object) throw veko::CInvalidArgError(veko::String("Converting circular structure to JSON"),
                                                       veko::String("stringify"));
    }
    // Allows MaxDepth open objects, the same limit the reader has, so text written at the limit
    // can be read again.
    if (static_cast<int32_t>(path.size()) >= JSON::MaxDepth)
      throw veko::CInvalidArgError(veko::String("Nesting too deep"), veko::String("stringify"));
    path.push_back(object);
  }
  void leave() { path.pop_back(); }

  // Plain pointers, outermost first; they own nothing and are valid because the objects are still
  // being written.
  std::vector<Object*> path;
  std::vector<std::pair<const std::type_info*, Kind>> kinds;
};

// Parses one text. The cursor p moves from begin to end, and each parse method starts on the first
// character of its part and leaves p just behind the last. The text must outlive the reader, since
// the name and string caches hold views into it.
class Reader {
public:
  // A wide source is the UTF-8 form of a UTF-16 text whose unpaired
  // surrogates stand in it as three bytes each.
  Reader(const char* begin, const char* end, bool wideSource = false)
      : p(begin), end(end), begin(begin), wideSource(wideSource) {}

  // Surrogate code points too, in UTF-8's three-byte form.
  static void appendUTF8(std::string& s, uint32_t cp) {
    // The surrogate 0xD83D, for example, becomes the bytes ED A0 BD.
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  veko::P<Value> document() {
    // A byte order mark is skipped only at the very start. Offsets in error messages still count
    // it, because begin does not move.
    if (end - p >= 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF)
      p += 3;
    skipSpace();
    // A text with nothing but white space is no error; it gives a null pointer, which differs from
    // the null value that the word "null" gives.
    if (p == end) return nullptr;
    veko::P<Value> value = parseValue(0);
    skipSpace();
    // Also catches what a value leaves behind: in "01" the number ends after the 0, and the 1 is
    // reported here.
    if (p != end) fail("Unexpected text after the value");
    return value;
  }

private:
  [[noreturn]] void fail(const char* what) {
    // The offset counts bytes of the UTF-8 text, so for UTF-16 input it can differ from the
    // position in the original string.
    std::string message = std::string(what) + " at offset " + std::to_string(p - begin);
    throw veko::CParseError(veko::String::fromLatin1(message.c_str()));
  }

  void skipSpace() {
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  }

  void expectWord(const char* word) {
    // The cursor moves along with the word, so a mismatch is reported at the first wrong
    // character.
    for (; *word; ++word, ++p) {
      if (p == end || *p != *word) fail("Unknown literal");
    }
  }

  // The caller has skipped white space. The depth counts the containers already open; 0 is the top
  // level.
  veko::P<Value> parseValue(int32_t depth) {
    if (p == end) fail("Unexpected end of text");
    switch (*p) {
      case '{': return parseObject(depth + 1);
      case '[': return parseArray(depth + 1);
      case '"': return parseStringValue();
      // Primitives never change: documents share one of each literal.
      case 't': expectWord("true"); return shared(0);
      case 'f': expectWord("false"); return shared(1);
      case 'n': expectWord("null"); return shared(2);
      default: return parseNumber();
    }
  }

  static const veko::P<Value>& shared(int which) {
    // Made on first use and never freed, so documents can share them until the process ends.
    static const auto* literals = new veko::P<Value>[3]{makeBoolean(true), makeBoolean(false), makeNull()};
    return literals[which];
  }

  veko::P<Value> parseObject(int32_t depth) {
    // Bounds the recursion: each nested container uses more of the stack, and the text decides how
    // many there are.
    if (depth > JSON::MaxDepth) fail("Nesting too deep");
    ++p;
    veko::P<BasicObject> object = makeObject();
    skipSpace();
    if (p != end && *p == '}') {
      ++p;
      return object;
    }
    for (;;) {
      skipSpace();
      if (p == end || *p != '"') fail("Member name expected");
      veko::String name = parseName();
      skipSpace();
      if (p == end || *p != ':') fail("':' expected");
      ++p;
      skipSpace();
      veko::P<Value> value = parseValue(depth);
      object->setMember(name, value.get());
      skipSpace();
      if (p != end && *p == ',') {
        // The loop starts over and demands a name, so a comma before the closing brace is an
        // error.
        ++p;
        continue;
      }
      if (p != end && *p == '}') {
        ++p;
        return object;
      }
      fail("',' or '}' expected");
    }
  }

  veko::P<Value> parseArray(int32_t depth) {
    if (depth > JSON::MaxDepth) fail("Nesting too deep");
    ++p;
    veko::P<BasicArray> array = makeArray();
    skipSpace();
    if (p != end && *p == ']') {
      ++p;
      return array;
    }
    for (;;) {
      skipSpace();
      veko::P<Value> value = parseValue(depth);
      // The array must be filled in the order of the text, as push appends at the end.
      array->push(value.get());
      skipSpace();
      if (p != end && *p == ',') {
        ++p;
        continue;
      }
      if (p != end && *p == ']') {
        // A comma before the bracket does not get here: the loop asks for another value, and
        // parseNumber rejects the bracket with "Value expected".
        ++p;
        return array;
      }
      fail("',' or ']' expected");
    }
  }

  // Starts behind the u and ends behind the fourth digit. The digits enter from the right: 00e9
  // gives 0xE9, and either letter case is accepted.
  uint32_t hex4() {
    if (end - p < 4) fail("Bad escape");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i, ++p) {
      char c = *p;
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
      else fail("Bad escape");
    }
    return v;
  }



  // Records repeat their member names: one text per name and document.
  veko::String parseName() {
    const char* run = p + 1;
    const char* q = run;
    while (q != end && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20) ++q;
    // Only names without escapes and of at most 64 bytes are looked up, because the raw bytes
    // serve as the key. The cursor is still on the opening quote here, as parseString expects.
    if (q == end || *q != '"' || q - run > 64) return parseString();
    std::string_view key(run, static_cast<size_t>(q - run));
    auto found = names.find(key);
    if (found != names.end()) {
      p = q + 1;
      return found->second;
    }
    veko::String name = parseString();
    // The limit keeps a document with endless different names from filling the map; later names
    // are simply made anew.
    if (names.size() < 4096) names.emplace(key, name);
    return name;
  }

  static const uint8_t* bytes(const char* q) { return reinterpret_cast<const uint8_t*>(q); }

  // Starts on the opening quote and ends behind the closing one. A string without escapes is made
  // from the source bytes in one go; otherwise the text is collected in the buffer character by
  // character.
  veko::String parseString() {
    ++p;
    const char* run = p;
    // All bytes are joined by OR, so the top bit ends up set exactly when one of them is not
    // ASCII.
    unsigned char high = 0;
    while (p != end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20) high |= static_cast<unsigned char>(*p++);
    // Malformed bytes take the character by character way below.
    bool plain = high < 0x80 || veko::json::isWellFormedUTF8(bytes(run), bytes(p));
    if (p != end && *p == '"' && plain) {
      // Plain ASCII needs no decoding, and compares unit by unit as a member name.
      veko::String s = high < 0x80 ? veko::String::fromLatin1(run, static_cast<int32_t>(p - run))
                                   : veko::String::fromUTF8(run, static_cast<int32_t>(p - run));
      ++p;
      return s;
    }
    if (plain) {
      // The part before the first escape is known to be good and is copied whole; the loop goes on
      // from the character that stopped the scan.
      buffer.assign(run, p);
    } else {
      buffer.clear();
      // Malformed bytes were seen, so the string is read again from its first character.
      p = run;
    }
    // An unpaired surrogate is kept, as JSON.parse keeps it: the buffer holds
    // it in UTF-8's three-byte form, and the string becomes UTF-16.
    bool unpaired = false;
    for (;;) {
      if (p == end) fail("Unterminated string");
      char c = *p;
      if (c == '"') {
        ++p;
        return unpaired ? wideOf(buffer) : veko::String::fromUTF8(buffer.data(), static_cast<int32_t>(buffer.size()));
      }
      if (static_cast<unsigned char>(c) < 0x20) fail("Control character in string");
      if (c != '\\') {
        if (static_cast<unsigned char>(c) < 0x80) {
          buffer += c;
          // Only bytes from 0x80 up need the decoding below.
          ++p;
        } else if (wideSource && isEncodedSurrogate(p)) {
          // The unpaired surrogate of a UTF-16 text, as parse(String) passes it.
          buffer.append(p, 3);
          p += 3;
          unpaired = true;
        } else {
          uint32_t cp;
          p += veko::json::readUTF8Replacing(bytes(p), bytes(end), cp);
          appendUTF8(buffer, cp);
        }
        continue;
      }
      ++p;
      if (p == end) fail("Bad escape");
      char e = *p++;
      switch (e) {
        case '"': buffer += '"'; break;
        case '\\': buffer += '\\'; break;
        case '/': buffer += '/'; break;
        case 'b': buffer += '\b'; break;
        case 'f': buffer += '\f'; break;
        case 'n': buffer += '\n'; break;
        case 'r': buffer += '\r'; break;
        case 't': buffer += '\t'; break;
        case 'u': {
          uint32_t cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
            const char* back = p;
            p += 2;
            uint32_t low = hex4();
            if (low >= 0xDC00 && low < 0xE000) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
              p = back;
            }
          }
          // Once set, the flag stays set for the whole string, as a single unpaired surrogate
          // decides its final form.
          unpaired |= cp >= 0xD800 && cp < 0xE000;
          appendUTF8(buffer, cp);
          break;
        }
        default: fail("Bad escape");
      }
    }
  }

  // ED A0..BF 80..BF: a surrogate in UTF-8's form, which UTF-8 forbids.
  bool isEncodedSurrogate(const char* q) const {
    return end - q >= 3 && static_cast<unsigned char>(q[0]) == 0xED && (static_cast<unsigned char>(q[1]) & 0xE0) == 0xA0 &&
           (static_cast<unsigned char>(q[2]) & 0xC0) == 0x80;
  }

  // The buffer's characters as UTF-16 units, its encoded surrogates as units
  // of their own.
  static veko::String wideOf(const std::string& text) {
    std::u16string units;
    // A character never takes more UTF-16 units than UTF-8 bytes, so the byte count is enough.
    units.reserve(text.size());
    const uint8_t* q = bytes(text.data());
    const uint8_t* e = q + text.size();
    while (q < e) {
      uint32_t b = *q;
      uint32_t cp;
      // The first byte alone gives the length. No bounds are checked, because the buffer holds
      // only complete sequences: checked source runs, appendUTF8 output and whole three-byte
      // surrogates.
      int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (n == 1) cp = b;
      else if (n == 2) cp = ((b & 0x1F) << 6) | (q[1] & 0x3F);
      else if (n == 3) cp = ((b & 0x0F) << 12) | ((q[1] & 0x3F) << 6) | (q[2] & 0x3F);
      else cp = ((b & 0x07) << 18) | ((q[1] & 0x3F) << 12) | ((q[2] & 0x3F) << 6) | (q[3] & 0x3F);
      q += n;
      veko::json::appendUTF16(units, cp);
    }
    return veko::String(units.data(), static_cast<int32_t>(units.size()));
  }

  veko::P<Value> parseNumber() {
    // The grammar is checked by hand first, since from_chars would also take forms that JSON
    // forbids, such as leading zeros. It then sees only the range from start to p.
    const char* start = p;
    if (p != end && *p == '-') ++p;
    if (p == end || *p < '0' || *p > '9') fail("Value expected");
    if (*p == '0') {
      ++p;
    } else {
      while (p != end && *p >= '0' && *p <= '9') ++p;
    }
    if (p != end && *p == '.') {
      ++p;
      if (p == end || *p < '0' || *p > '9') fail("Digit expected");
      while (p != end && *p >= '0' && *p <= '9') ++p;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p != end && (*p == '+' || *p == '-')) ++p;
      if (p == end || *p < '0' || *p > '9') fail("Digit expected");
      while (p != end && *p >= '0' && *p <= '9') ++p;
    }
    double value = 0;
    auto result = std::from_chars(start, p, value);
    // Out of range as JSON.parse reads it: beyond the largest double an
    // infinity, below the smallest a zero, of the number's sign.
    if (result.ec == std::errc::result_out_of_range) {
      bool negative = *start == '-';
      value = veko::json::isNumberOverflow(start, p) ? (negative ? -HUGE_VAL : HUGE_VAL) : (negative ? -0.0 : 0.0);
    }
    // The bit pattern serves as the key, so 0 and -0 stay different values in the cache.
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    SRecentNumber& recent = recentNumbers[(bits * 0x9E3779B97F4A7C15ull) >> (64 - RecentBits)];
    // A slot that was never filled has bits 0, the pattern of 0.0, so the value must be tested as
    // well. On a collision the newer number takes the slot.
    if (!recent.value || recent.bits != bits) {
      recent.bits = bits;
      recent.value = makeNumber(value);
    }
    return recent.value;
  }

  // Primitives never change: a value that came a moment ago (a year, a
  // rate, a short word of every record) is shared, not made again.
  veko::P<Value> parseStringValue() {
    const char* run = p + 1;
    const char* q = run;
    // Stops at the first escape, control or non-ASCII byte, so that only strings whose bytes are
    // their text are shared.
    while (q != end && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20 &&
           static_cast<unsigned char>(*q) < 0x80)
      ++q;
    if (q == end || *q != '"' || q - run > 24) return makeString(parseString());
    std::string_view text(run, static_cast<size_t>(q - run));
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    SRecentString& recent = recentStrings[hash >> (64 - RecentBits)];
    // Different strings can fall into the same slot, so the text itself is compared. A hit must
    // move the cursor past the closing quote, because parseString is not called.
    if (recent.value && recent.text == text) {
      p = q + 1;
      return recent.value;
    }
    recent.value = makeString(parseString());
    recent.text = text;
    return recent.value;
  }

  // Each cache has 2^8 = 256 slots, and the top eight bits of the hash choose one.
  static constexpr int RecentBits = 8;
  struct SRecentNumber {
    uint64_t bits = 0;
    veko::P<Value> value;
  };
  struct SRecentString {
    std::string_view text;
    veko::P<Value> value;
  };

  const char* p;
  const char* end;
  const char* begin;
  bool wideSource;
  // Shared by the strings of the document, so its memory is reused; parseString sets it anew
  // before each use.
  std::string buffer;
  // Keys point into the text being read.
  std::unordered_map<std::string_view, veko::String> names;
  std::vector<SRecentNumber> recentNumbers = std::vector<SRecentNumber>(size_t{1} << RecentBits);
  std::vector<SRecentString> recentStrings = std::vector<SRecentString>(size_t{1} << RecentBits);
};

} // namespace

JSON::JSON() : BasicObject(veko::String("Object")) {
  // Done first and at once, so that later calls find the flag set and do not add the prototype
  // members a second time.
  materialize();
  members[veko::String("stringify")] = memberFunction(&JSON::stringifyMember, false);
  members[veko::String("parse")] = memberFunction(&JSON::parseMember, false);
}

veko::String JSON::stringify(Value* value, int32_t, const veko::String&) {
  Writer writer;
  writer.write(value);
  // The writer escapes everything beyond ASCII, so each byte is one character and Latin-1 needs no
  // decoding.
  return veko::String::fromLatin1(writer.out.data(), static_cast<int32_t>(writer.out.size()));
}

// Adds no quotes around the text; the caller supplies them.
veko::String JSON::escapeString(const veko::String& text) {
  std::string out;
  appendEscaped(out, text);
  return veko::String::fromLatin1(out.data(), static_cast<int32_t>(out.size()));
}

veko::String JSON::numberText(double value) {
  std::string out;
  appendNumber(out, value);
  return veko::String::fromLatin1(out.data(), static_cast<int32_t>(out.size()));
}

veko::P<Value> JSON::parseUTF8(std::string_view text) {
  Reader reader(text.data(), text.data() + text.size());
  return reader.document();
}

veko::P<Value> JSON::parse(const veko::String& text) {
  const veko::IString* string = text.get();
  // Text in another encoding, or a null string, is read as bytes; only UTF-16 can hold the
  // unpaired surrogates handled below.
  if (!string || string->getEncodingId() != veko::EncodingUTF16) return parseUTF8(text.toStdString());
  // A UTF-16 text reads unit by unit, as JSON.parse reads its string: its
  // unpaired surrogates, which the UTF-8 text would lose, travel in UTF-8's
  // form and are read back as themselves.
  const auto* units = reinterpret_cast<const char16_t*>(string->getData());
  size_t count = static_cast<size_t>(string->getByteLength() / 2);
  std::string utf8;
  utf8.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    // A proper pair was joined above, with the second unit consumed there. An unpaired one arrives
    // here unchanged and takes three bytes.
    Reader::appendUTF8(utf8, c);
  }
  // The flag tells the reader to keep surrogates in three-byte form; without it they would count
  // as malformed and be replaced.
  Reader reader(utf8.data(), utf8.data() + utf8.size(), true);
  return reader.document();
}

Handler JSON::stringifyMember(const Arguments& args) {
  // Wrong arguments are thrown as errors before any text is made.
  if (args.count() == 0)
    throw veko::CInvalidArgError(veko::String("At least one argument expected"), veko::String("stringify"), this);
  veko::String indentation;
  if (args.count() > 2) {
    auto* text = veko::castTo<String>(args.at(2));
    if (!text)
      throw veko::CInvalidArgError(veko::String("argument[2] expected to be string"), veko::String("stringify"),
                                   this);
    indentation = text->getText();
  }
  return Handler(makeString(stringify(args.at(0), 0, indentation)));
}

Handler JSON::parseMember(const Arguments& args) {
  if (args.count() == 0)
    throw veko::CInvalidArgError(veko::String("At least one argument expected"), veko::String("parse"), this);
  // The argument must already be a string; numbers and objects are not converted.
  auto* text = veko::castTo<String>(args.at(0));
  if (!text)
    throw veko::CInvalidArgError(veko::String("argument[0] expected to be string"), veko::String("parse"), this);
  // Syntax errors come out of the reader as CParseError and pass through here to the caller.
  return Handler(parse(text->getText()));
}

veko::P<JSON> makeJSON() { return veko::P<JSON>(new JSON(), veko::adoptRef); }

} // namespace html::js
