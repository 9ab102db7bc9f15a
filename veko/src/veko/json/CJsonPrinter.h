#pragma once

#include "veko/base/CObject.h"
#include "veko/values/IVariant.h"

namespace veko {

// Writes variants as JSON text: compact (no white space at all) or
// indented (each member and element on a line of its own, one tab deeper
// than its container). Map members come in the map's key order. Doubles
// print in the shortest form that reads back to the same value, always
// with a fraction or an exponent so that they read back as doubles;
// non-finite doubles, which JSON cannot hold, print as null. Variants of
// other classes print as nothing.
//
// The printed string is UTF-8, the form in which callers store and send
// it, written once into one buffer; a text holding a lone UTF-16
// surrogate, which UTF-8 cannot carry, makes it UTF-16 instead.
class CJsonPrinter : public CObject {
public:
  explicit CJsonPrinter(bool indent);

  String printValue(const P<IVariant>& value);
  static String print(const P<IVariant>& value, bool indent);
  // Backslash, double quote, the five short escapes, and every other
  // control character as \u00XX.
  static String escapeString(const String& text);

private:
  bool indent;
};

} // namespace veko
