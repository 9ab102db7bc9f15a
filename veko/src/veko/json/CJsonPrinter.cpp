#include "veko/json/CJsonPrinter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "veko/base/Cast.h"
#include "veko/containers/IArray.h"
#include "veko/text/IString.h"
#include "veko/values/CVariant.h"

namespace veko {

namespace {

const char hexDigits[] = "0123456789abcdef";

// Appends the escaped UTF-16 units of a text.
void escapeInto(std::u16string& out, const String& text) {
  String wide = text->hasEncodingId(EncodingUTF16) ? text : text.toWChar();
  const auto* p = reinterpret_cast<const char16_t*>(wide->getData());
  size_t n = static_cast<size_t>(wide->getByteLength()) / 2;
  size_t run = 0;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = p[i];
    if (c >= 0x20 && c != u'"' && c != u'\\') continue;
    out.append(p + run, i - run);
    run = i + 1;
    out += u'\\';
    switch (c) {
    case u'"': out += u'"'; break;
    case u'\\': out += u'\\'; break;
    case u'\b': out += u'b'; break;
    case u'\f': out += u'f'; break;
    case u'\n': out += u'n'; break;
    case u'\r': out += u'r'; break;
    case u'\t': out += u't'; break;
    default:
      out += u"u00";
      out += static_cast<char16_t>(hexDigits[c >> 4]);
      out += static_cast<char16_t>(hexDigits[c & 15]);
    }
  }
  out.append(p + run, n - run);
}

} // namespace

CJsonPrinter::CJsonPrinter(bool i) : indent(i) {}

String CJsonPrinter::print(const P<IVariant>& value, bool indent) { return CJsonPrinter(indent).printValue(value); }

String CJsonPrinter::escapeString(const String& text) {
  std::u16string out;
  escapeInto(out, text);
  return String(out.data(), static_cast<int32_t>(out.size()));
}

String CJsonPrinter::printValue(const P<IVariant>& value) {
  out.clear();
  depth = 0;
  printValueTo(value.get());
  return String(out.data(), static_cast<int32_t>(out.size()));
}

void CJsonPrinter::appendAscii(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) out += static_cast<char16_t>(text[i]);
}

void CJsonPrinter::appendEscaped(const String& text) {
  out += u'"';
  escapeInto(out, text);
  out += u'"';
}

void CJsonPrinter::newLine() {
  out += u'\n';
  out.append(static_cast<size_t>(depth), u'\t');
}

// The exact class of a variant, found without a search of its bases: the
// printer meets millions of them.
template <class T>
T* exactly(IVariant* value, const std::type_info& type) {
  return type == typeid(T) ? static_cast<T*>(dynamic_cast<void*>(value)) : nullptr;
}

void CJsonPrinter::printValueTo(IVariant* value) {
  if (!value) return;
  char number[32];
  const std::type_info& type = typeid(*value);
  if (auto* s = exactly<CVariantString>(value, type)) return appendEscaped(s->getValue());
  if (auto* map = exactly<CVariantMap>(value, type)) return printObject(*map);
  if (auto* array = exactly<CVariantArray>(value, type)) return printArray(*array);
  if (auto* i = exactly<CVariantInt64>(value, type)) {
    auto r = std::to_chars(number, number + sizeof number, i->getValue());
    return appendAscii(number, static_cast<size_t>(r.ptr - number));
  }
  if (auto* b = exactly<CVariantBoolean>(value, type)) {
    if (b->getValue()) out += u"true";
    else out += u"false";
    return;
  }
  if (exactly<CVariantNull>(value, type)) {
    out += u"null";
    return;
  }
  if (auto* map = castTo<CVariantMap>(value)) return printObject(*map);
  if (auto* array = castTo<CVariantArray>(value)) return printArray(*array);
  if (auto* s = castTo<CVariantString>(value)) return appendEscaped(s->getValue());
  if (auto* i = castTo<CVariantInt32>(value)) {
    auto r = std::to_chars(number, number + sizeof number, i->getValue());
    return appendAscii(number, static_cast<size_t>(r.ptr - number));
  }
  if (auto* i = castTo<CVariantInt64>(value)) {
    auto r = std::to_chars(number, number + sizeof number, i->getValue());
    return appendAscii(number, static_cast<size_t>(r.ptr - number));
  }
  // Unsigned values above the signed range keep their value.
  if (auto* u = castTo<CVariantUInt64>(value)) {
    auto r = std::to_chars(number, number + sizeof number, u->getValue());
    return appendAscii(number, static_cast<size_t>(r.ptr - number));
  }
  if (auto* b = castTo<CVariantBoolean>(value)) {
    if (b->getValue()) out += u"true";
    else out += u"false";
    return;
  }
  if (auto* d = castTo<CVariantDouble>(value)) {
    double v = d->getValue();
    if (!std::isfinite(v)) {
      out += u"null";
      return;
    }
    auto r = std::to_chars(number, number + sizeof number, v);
    size_t length = static_cast<size_t>(r.ptr - number);
    appendAscii(number, length);
    if (!std::memchr(number, '.', length) && !std::memchr(number, 'e', length)) out += u".0";
    return;
  }
  if (castTo<CVariantNull>(value)) out += u"null";
}

void CJsonPrinter::printObject(CVariantMap& map) {
  out += u'{';
  if (indent) {
    ++depth;
    out += u'\n';
  }
  P<IArray> keys = map.getKeys();
  int32_t count = keys->getCount();
  for (int32_t k = 0; k < count; ++k) {
    String key(castTo<IString>(keys->getAt(k)));
    if (k > 0) {
      out += u',';
      if (indent) out += u'\n';
    }
    if (indent) out.append(static_cast<size_t>(depth), u'\t');
    appendEscaped(key);
    if (indent) out += u": ";
    else out += u':';
    printValueTo(map.find(key).get());
  }
  if (indent) {
    --depth;
    newLine();
  }
  out += u'}';
}

void CJsonPrinter::printArray(CVariantArray& array) {
  out += u'[';
  if (indent) {
    ++depth;
    out += u'\n';
  }
  int32_t count = array.getCount();
  for (int32_t k = 0; k < count; ++k) {
    if (k > 0) {
      out += u',';
      if (indent) out += u'\n';
    }
    if (indent) out.append(static_cast<size_t>(depth), u'\t');
    printValueTo(array.get(k).get());
  }
  if (indent) {
    --depth;
    newLine();
  }
  out += u']';
}

} // namespace veko
