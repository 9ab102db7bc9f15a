#include "veko/json/CJsonPrinter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <typeinfo>

#include "veko/base/Cast.h"
#include "veko/json/JsonText.h"
#include "veko/text/CString.h"
#include "veko/text/CharEncodings.h"
#include "veko/text/IString.h"
#include "veko/values/CVariant.h"

namespace veko {

namespace {

const char hexDigits[] = "0123456789abcdef";

// The escape of an ASCII character, 0 when it stands for itself.
char shortEscape(uint32_t c) {
  switch (c) {
  case u'"': return '"';
  case u'\\': return '\\';
  case u'\b': return 'b';
  case u'\f': return 'f';
  case u'\n': return 'n';
  case u'\r': return 'r';
  case u'\t': return 't';
  default: return 0;
  }
}

bool needsEscape(uint32_t c) { return c < 0x20 || c == u'"' || c == u'\\'; }

// Appends the escaped UTF-16 units of a text.
void escapeInto(std::u16string& out, const String& text) {
  String wide = text->hasEncodingId(EncodingUTF16) ? text : text.toWChar();
  const auto* p = reinterpret_cast<const char16_t*>(wide->getData());
  size_t n = static_cast<size_t>(wide->getByteLength()) / 2;
  size_t run = 0;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = p[i];
    if (!needsEscape(c)) continue;
    out.append(p + run, i - run);
    run = i + 1;
    out += u'\\';
    if (char e = shortEscape(c)) {
      out += static_cast<char16_t>(e);
    } else {
      out += u"u00";
      out += static_cast<char16_t>(hexDigits[c >> 4]);
      out += static_cast<char16_t>(hexDigits[c & 15]);
    }
  }
  out.append(p + run, n - run);
}

// A text that UTF-8 cannot carry met on the way: the document is printed
// as UTF-16 instead.
struct NeedsWideOutput {};

// Room for any number's text: the longest double is 24 characters, and
// ".0" may follow an integral one of at most 17 digits and a sign.
constexpr size_t NumberRoom = 32;

// A double in the shortest form that reads back the same, with a fraction
// or an exponent; the length written.
size_t formatReal(char* p, double value) {
  auto r = std::to_chars(p, p + NumberRoom - 2, value);
  size_t length = static_cast<size_t>(r.ptr - p);
  // Only an integral value can come out as digits alone (beyond 2^53 every
  // double is integral).
  bool integral = std::fabs(value) >= 9007199254740992.0 || value == static_cast<double>(static_cast<int64_t>(value));
  for (size_t i = 0; integral && i < length; ++i) integral = p[i] != '.' && p[i] != 'e';
  if (integral) {
    p[length++] = '.';
    p[length++] = '0';
  }
  return length;
}

// The printed text as UTF-8 in one buffer that doubles as it fills up and
// becomes the string's own.
class UTF8Out {
public:
  // Texts are written in pieces of so many units (or bytes), each into
  // room for its longest escaped form: six bytes a unit, and the second
  // half of a pair.
  static constexpr size_t Piece = 1024;
  static constexpr size_t PieceRoom = 6 * Piece + 4;

  UTF8Out() { grow(16384); }
  ~UTF8Out() { std::free(data); }
  UTF8Out(const UTF8Out&) = delete;
  UTF8Out& operator=(const UTF8Out&) = delete;

  // Room for n more bytes; the writes below that many need no check.
  uint8_t* room(size_t n) {
    if (capacity - used < n + 1) grow(std::max(capacity * 2, used + n + 1));
    return data + used;
  }
  void ascii(char c) {
    *room(1) = static_cast<uint8_t>(c);
    ++used;
  }
  void ascii(const char* text, size_t n) {
    std::memcpy(room(n), text, n);
    used += n;
  }
  void tabs(int32_t n) {
    std::memset(room(static_cast<size_t>(n)), '\t', static_cast<size_t>(n));
    used += static_cast<size_t>(n);
  }
  template <class Number>
  void number(Number value) {
    char* p = reinterpret_cast<char*>(room(NumberRoom));
    auto r = std::to_chars(p, p + NumberRoom, value);
    used += static_cast<size_t>(r.ptr - p);
  }
  void real(double value) {
    char* p = reinterpret_cast<char*>(room(NumberRoom));
    used += static_cast<size_t>(formatReal(p, value));
  }

  void text(const IString& s) {
    EncodingId id = s.getEncodingId();
    const uint8_t* d = s.getData();
    size_t n = static_cast<size_t>(s.getByteLength());
    ascii('"');
    if (id == EncodingUTF16) {
      units(reinterpret_cast<const char16_t*>(d), n / 2);
    } else if ((id == EncodingUTF8 || id == EncodingCodePage) && bytesAsTheyAre(id, d, n)) {
      bytes(d, n);
    } else if (id == EncodingLatin1) {
      latin1(d, n);
    } else {
      String wide = String(const_cast<IString*>(&s)).toWChar();
      units(reinterpret_cast<const char16_t*>(wide->getData()), static_cast<size_t>(wide->getByteLength()) / 2);
    }
    ascii('"');
  }

  // The text as a UTF-8 string. The buffer is cut to size only when much
  // of it is left over: cutting it moves the text in most cases.
  String finish() {
    data[used] = 0;
    uint8_t* text = data;
    if (capacity - used > std::max<size_t>(1 << 20, used / 4)) {
      if (auto* smaller = static_cast<uint8_t*>(std::realloc(data, used + 1))) text = smaller;
    }
    data = nullptr;
    int32_t chars = static_cast<int32_t>(used - continuation);
    try {
      return String(P<IString>(new CString(text, static_cast<int32_t>(used), chars, true,
                                           P<ICharEncoding>(getUTF8CharEncoding()), StringStorageMode::Adopt,
                                           &freeBytes),
                               adoptRef));
    } catch (...) {
      std::free(text);
      throw;
    }
  }

private:
  static void freeBytes(const uint8_t* p) { std::free(const_cast<uint8_t*>(p)); }

  void grow(size_t size) {
    auto* bigger = static_cast<uint8_t*>(std::realloc(data, size));
    if (!bigger) throw std::bad_alloc();
    data = bigger;
    capacity = size;
  }

  // Bytes of a text that read as UTF-8 exactly as they stand: ASCII, or
  // for a UTF-8 text well-formed sequences.
  static bool bytesAsTheyAre(EncodingId id, const uint8_t* d, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (d[i] >= 0x80) return id == EncodingUTF8 && json::isWellFormedUTF8(d + i, d + n);
    return true;
  }

  // Escapes of at most six bytes each: the room asked for is 6 per unit.
  static uint8_t* escape(uint8_t* o, uint32_t c) {
    *o++ = '\\';
    if (char e = shortEscape(c)) {
      *o++ = static_cast<uint8_t>(e);
    } else {
      std::memcpy(o, "u00", 3);
      o[3] = static_cast<uint8_t>(hexDigits[c >> 4]);
      o[4] = static_cast<uint8_t>(hexDigits[c & 15]);
      o += 5;
    }
    return o;
  }

  // Writes what put makes of each unit of n, in pieces of Piece units
  // each written into room for its longest form. put(o, units, i) writes
  // unit i at o and answers where it stopped; it may take the next unit
  // too (the second half of a pair, which the room allows for).
  template <class Unit, class Put>
  void pieces(const Unit* units, size_t n, Put put) {
    for (size_t i = 0; i < n;) {
      uint8_t* o = room(PieceRoom);
      for (size_t end = std::min(n, i + Piece); i < end; ++i) o = put(o, units, i);
      used = static_cast<size_t>(o - data);
    }
  }

  void bytes(const uint8_t* d, size_t n) {
    pieces(d, n, [this](uint8_t* o, const uint8_t* b, size_t& i) {
      uint8_t c = b[i];
      if (needsEscape(c)) return escape(o, c);
      continuation += (c & 0xC0) == 0x80;
      *o = c;
      return o + 1;
    });
  }

  void latin1(const uint8_t* d, size_t n) {
    pieces(d, n, [this](uint8_t* o, const uint8_t* b, size_t& i) {
      uint8_t c = b[i];
      if (c < 0x80) {
        if (needsEscape(c)) return escape(o, c);
        *o = c;
        return o + 1;
      }
      ++continuation;
      o[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
      o[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      return o + 2;
    });
  }

  void units(const char16_t* u, size_t n) {
    pieces(u, n, [this, n](uint8_t* o, const char16_t* w, size_t& i) {
      uint32_t c = w[i];
      if (c < 0x80) {
        if (needsEscape(c)) return escape(o, c);
        *o = static_cast<uint8_t>(c);
        return o + 1;
      }
      if (c < 0x800) {
        continuation += 1;
        o[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
        o[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return o + 2;
      }
      if (c < 0xD800 || c > 0xDFFF) {
        continuation += 2;
        o[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
        o[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        o[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return o + 3;
      }
      if (c <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (w[++i] - 0xDC00u);
        continuation += 3;
        o[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
        o[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
        o[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        o[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return o + 4;
      }
      throw NeedsWideOutput();
    });
  }

  uint8_t* data = nullptr;
  size_t used = 0;
  size_t capacity = 0;
  // Bytes that continue a character: the character count is the rest.
  size_t continuation = 0;
};

// The printed text as UTF-16 units, for texts that UTF-8 cannot carry.
class UTF16Out {
public:
  void ascii(char c) { out += static_cast<char16_t>(c); }
  void ascii(const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) out += static_cast<char16_t>(text[i]);
  }
  void tabs(int32_t n) { out.append(static_cast<size_t>(n), u'\t'); }
  template <class Number>
  void number(Number value) {
    char digits[32];
    auto r = std::to_chars(digits, digits + sizeof digits, value);
    ascii(digits, static_cast<size_t>(r.ptr - digits));
  }
  void real(double value) {
    char digits[NumberRoom];
    ascii(digits, formatReal(digits, value));
  }
  void text(const IString& s) {
    out += u'"';
    escapeInto(out, String(const_cast<IString*>(&s)));
    out += u'"';
  }
  String finish() { return String(out.data(), static_cast<int32_t>(out.size())); }

private:
  std::u16string out;
};

// The exact class of a variant, found without a search of its bases: the
// printer meets millions of them. Only the type's own record is compared
// (a variant made by another module's copy of the library has its own and
// is printed through the casts below).
template <class T>
T* exactly(IVariant* value, const std::type_info& type) {
  return type.name() == typeid(T).name() ? static_cast<T*>(dynamic_cast<void*>(value)) : nullptr;
}

template <class Out>
class Printer {
public:
  Printer(Out& out, bool indent) : out(out), indent(indent) {}

  void value(IVariant* value) {
    if (!value) return;
    const std::type_info& type = typeid(*value);
    if (auto* s = exactly<CVariantString>(value, type)) return out.text(*s->heldValue());
    if (auto* i = exactly<CVariantInt64>(value, type)) return out.number(i->heldValue());
    if (auto* d = exactly<CVariantDouble>(value, type)) return real(d->heldValue());
    if (auto* map = exactly<CVariantMap>(value, type)) return object(*map);
    if (auto* array = exactly<CVariantArray>(value, type)) return list(*array);
    if (auto* b = exactly<CVariantBoolean>(value, type)) return boolean(b->heldValue());
    if (exactly<CVariantNull>(value, type)) return out.ascii("null", 4);
    // Other classes by the cast, in the order of the kinds.
    if (auto* map = castTo<CVariantMap>(value)) return object(*map);
    if (auto* array = castTo<CVariantArray>(value)) return list(*array);
    if (auto* s = castTo<CVariantString>(value)) return text(s->getValue());
    if (auto* i = castTo<CVariantInt32>(value)) return out.number(i->getValue());
    if (auto* i = castTo<CVariantInt64>(value)) return out.number(i->getValue());
    // Unsigned values above the signed range keep their value.
    if (auto* u = castTo<CVariantUInt64>(value)) return out.number(u->getValue());
    if (auto* b = castTo<CVariantBoolean>(value)) return boolean(b->getValue());
    if (auto* d = castTo<CVariantDouble>(value)) return real(d->getValue());
    if (castTo<CVariantNull>(value)) out.ascii("null", 4);
  }

private:
  void text(const String& s) { out.text(*s); }
  void boolean(bool b) {
    if (b) out.ascii("true", 4);
    else out.ascii("false", 5);
  }
  void real(double v) {
    if (std::isfinite(v)) out.real(v);
    else out.ascii("null", 4);
  }

  void open(char bracket) {
    out.ascii(bracket);
    if (indent) {
      ++depth;
      out.ascii('\n');
    }
  }
  void separate(bool first) {
    if (!first) {
      out.ascii(',');
      if (indent) out.ascii('\n');
    }
    if (indent) out.tabs(depth);
  }
  void close(char bracket) {
    if (indent) {
      --depth;
      out.ascii('\n');
      out.tabs(depth);
    }
    out.ascii(bracket);
  }

  void object(const CVariantMap& map) {
    open('{');
    bool first = true;
    map.forEach([&](IString& key, IVariant* member) {
      separate(first);
      first = false;
      out.text(key);
      if (indent) out.ascii(": ", 2);
      else out.ascii(':');
      value(member);
    });
    close('}');
  }

  void list(const CVariantArray& array) {
    open('[');
    bool first = true;
    array.forEach([&](IVariant* element) {
      separate(first);
      first = false;
      value(element);
    });
    close(']');
  }

  Out& out;
  bool indent;
  int32_t depth = 0;
};

} // namespace

CJsonPrinter::CJsonPrinter(bool i) : indent(i) {}

String CJsonPrinter::print(const P<IVariant>& value, bool indent) { return CJsonPrinter(indent).printValue(value); }

String CJsonPrinter::escapeString(const String& text) {
  std::u16string out;
  escapeInto(out, text);
  return String(out.data(), static_cast<int32_t>(out.size()));
}

String CJsonPrinter::printValue(const P<IVariant>& value) {
  try {
    UTF8Out out;
    Printer<UTF8Out>(out, indent).value(value.get());
    return out.finish();
  } catch (const NeedsWideOutput&) {
  }
  UTF16Out out;
  Printer<UTF16Out>(out, indent).value(value.get());
  return out.finish();
}

} // namespace veko
