/*
 * Gives the simple values of page script their equality, their text and their creators. Each
 * equals first casts the other value to its own class, so a value of another kind does not match,
 * and only then compares content. The make functions do the allocation; the new functions call
 * them and store the result in the caller's pointer.
 */
#include "html/js/Primitive.h"

#include <cstdio>

#include "veko/base/Cast.h"

namespace html::js {

bool String::equals(Value* other) {
  auto* s = veko::castTo<String>(other);
  return s && s->text.equals(text);
}

// Plain double comparison: NaN equals nothing, itself included, and 0 equals -0.
bool Number::equals(Value* other) {
  auto* n = veko::castTo<Number>(other);
  return n && n->value == value;
}

// Large or long numbers lose digits here: 1234567 reads 1.23457e+06. Infinity and NaN come out as
// inf and nan, and the longest text stays well within the 32 bytes.
veko::String Number::toString() {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return veko::String::fromLatin1(buffer);
}

bool Boolean::equals(Value* other) {
  auto* b = veko::castTo<Boolean>(other);
  return b && b->value == value;
}

veko::String Boolean::toString() { return veko::String(value ? "true" : "false"); }

bool Null::equals(Value* other) { return veko::castTo<Null>(other) != nullptr; }
veko::String Null::toString() { return veko::String("null"); }

bool Undefined::equals(Value* other) { return veko::castTo<Undefined>(other) != nullptr; }
veko::String Undefined::toString() { return veko::String("undefined"); }

// adoptRef takes over the reference a new object starts with, so the returned pointer is its sole
// owner.
veko::P<Value> makeUndefined() { return veko::P<Value>(new Undefined(), veko::adoptRef); }
veko::P<Value> makeNull() { return veko::P<Value>(new Null(), veko::adoptRef); }
veko::P<Value> makeBoolean(bool value) { return veko::P<Value>(new Boolean(value), veko::adoptRef); }
veko::P<Value> makeNumber(double value) { return veko::P<Value>(new Number(value), veko::adoptRef); }
veko::P<Value> makeString(const veko::String& text) { return veko::P<Value>(new String(text), veko::adoptRef); }

void newUndefined(veko::P<Value>& out) { out = makeUndefined(); }
void newNull(veko::P<Value>& out) { out = makeNull(); }
void newBoolean(veko::P<Value>& out, bool value) { out = makeBoolean(value); }
void newNumber(veko::P<Value>& out, double value) { out = makeNumber(value); }
// Without the integer overloads an int would convert to double and to float equally well, and the
// call would not compile.
void newNumber(veko::P<Value>& out, int32_t value) { out = makeNumber(value); }
void newNumber(veko::P<Value>& out, uint32_t value) { out = makeNumber(value); }
void newNumber(veko::P<Value>& out, float value) { out = makeNumber(static_cast<double>(value)); }
// A double holds integers exactly up to 2^53; beyond that they round, as 9007199254740993 becomes
// 9007199254740992.
void newNumberFromInt64(veko::P<Value>& out, int64_t value) { out = makeNumber(static_cast<double>(value)); }
void newString(veko::P<Value>& out, const veko::String& text) { out = makeString(text); }
void newString(veko::P<Value>& out, const char* text) { out = makeString(veko::String(text)); }
void newStringFromWide(veko::P<Value>& out, const char16_t* text) { out = makeString(veko::String(text)); }

} // namespace html::js
