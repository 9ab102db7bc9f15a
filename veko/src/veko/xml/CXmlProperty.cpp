/*
 * Stores an attribute as two strings and converts on access: the typed setters write text, and the
 * typed getters parse that text again on every call, so no parsed number is kept that could go
 * stale. A failed parse surfaces as a CException inside the integer getters, which turn it into
 * the caller's default.
 */
#include "veko/xml/CXmlProperty.h"

#include <tinyxml.h>

#include <charconv>

#include "veko/containers/CBoxedValue.h"
#include "veko/errors/CException.h"

namespace veko {

CXmlProperty::CXmlProperty(const String& n, const String& v) : name(n), value(v) {}

CXmlProperty::CXmlProperty(const TiXmlAttribute& attribute)
    : name(String::fromUTF8(attribute.Name())), value(String::fromUTF8(attribute.Value())) {}

P<CXmlProperty>& CXmlProperty::create(P<CXmlProperty>& out, const TiXmlAttribute& attribute) {
  // The old object is let go first, so if building the new one throws, out is left null.
  out = nullptr;
  out = P<CXmlProperty>(new CXmlProperty(attribute), adoptRef);
  return out;
}

P<CXmlProperty>& CXmlProperty::create(P<CXmlProperty>& out, const String& n) {
  out = nullptr;
  String empty;
  out = P<CXmlProperty>(new CXmlProperty(n, empty), adoptRef);
  return out;
}

String CXmlProperty::formatDouble(double v) {
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room. It writes no final zero, hence the explicit length.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return String::fromLatin1(buffer, static_cast<int32_t>(result.ptr - buffer));
}

String CXmlProperty::getName() { return name; }

String CXmlProperty::getValue() { return getValue(String()); }

String CXmlProperty::getValue(const String&) { return value; }

int32_t CXmlProperty::getInt(int32_t defaultValue) {
  try {
    return String::parseInt(value);
  } catch (const CException&) {
    return defaultValue;
  }
}

int64_t CXmlProperty::getInt64(int64_t defaultValue) {
  try {
    return String::parseInt64(value);
  } catch (const CException&) {
    return defaultValue;
  }
}

double CXmlProperty::getDouble(double defaultValue) { return CDouble::parseOrDefault(value, defaultValue); }

bool CXmlProperty::getBool(bool defaultValue) {
  try {
    // "2" gives true, "0" and "-3" give false; "TRUE" fails to parse and is matched by the handler
    // below.
    return String::parseInt(value) > 0;
  } catch (const CException&) {
    if (value.equalsIgnoreCase(String::fromLiteral("true"))) return true;
    if (value.equalsIgnoreCase(String::fromLiteral("false"))) return false;
    return defaultValue;
  }
}

void CXmlProperty::setString(const String& v) { setValue(v); }

void CXmlProperty::setValue(const String& v) { value = v; }

void CXmlProperty::setInt(int32_t v) { value = String::fromInt(v); }

void CXmlProperty::setDouble(double v) { value = formatDouble(v); }

void CXmlProperty::setBool(bool v) { value = String::fromLiteral(v ? "1" : "0"); }

P<CXmlProperty> CXmlProperty::clone() { return makeP<CXmlProperty>(name, value); }

} // namespace veko
