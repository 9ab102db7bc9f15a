/*
 * Declares the immutable values that stand for page script's strings, numbers, booleans, null and
 * undefined, with the functions that create them. Content is set in the constructor and has no
 * setter, so one object can be shared by many holders. Readers find the kind by casting, or
 * through asPrimitive when they walk many values.
 */
#pragma once

#include "html/js/Value.h"

namespace html::js {

// Primitives never change once made and compare by kind and content.
class Primitive : public veko::CObject, public virtual Value {
public:
  // Made pure again, so that each kind has to supply its own text.
  veko::String toString() override = 0;
  Primitive* asPrimitive() noexcept override { return this; }
};

class String : public Primitive {
public:
  explicit String(const veko::String& text) : text(text) {}
  // The reference points into this object: keep the object alive while using it.
  const veko::String& getText() const noexcept { return text; }
  bool equals(Value* other) override;
  veko::String toString() override { return text; }

private:
  veko::String text;
};

class Number : public Primitive {
public:
  explicit Number(double value) : value(value) {}
  double getValue() const noexcept { return value; }
  bool equals(Value* other) override;
  // "%g": six significant digits.
  veko::String toString() override;

private:
  double value;
};

class Boolean : public Primitive {
public:
  explicit Boolean(bool value) : value(value) {}
  bool getValue() const noexcept { return value; }
  bool equals(Value* other) override;
  veko::String toString() override;

private:
  bool value;
};

// Has no content: two of them are equal by kind alone, and none equals an Undefined.
class Null : public Primitive {
public:
  bool equals(Value* other) override;
  veko::String toString() override;
};

class Undefined : public Primitive {
public:
  bool equals(Value* other) override;
  veko::String toString() override;
};

void newUndefined(veko::P<Value>& out);
void newNull(veko::P<Value>& out);
void newBoolean(veko::P<Value>& out, bool value);
void newNumber(veko::P<Value>& out, double value);
void newNumber(veko::P<Value>& out, int32_t value);
void newNumber(veko::P<Value>& out, uint32_t value);
void newNumber(veko::P<Value>& out, float value);
// Has a name of its own because an int64_t would fit the newNumber overloads equally well and be
// ambiguous.
void newNumberFromInt64(veko::P<Value>& out, int64_t value);
void newString(veko::P<Value>& out, const veko::String& text);
void newString(veko::P<Value>& out, const char* text);
void newStringFromWide(veko::P<Value>& out, const char16_t* text);

// The same as returning creators, for expressions.
veko::P<Value> makeUndefined();
veko::P<Value> makeNull();
veko::P<Value> makeBoolean(bool value);
veko::P<Value> makeNumber(double value);
veko::P<Value> makeString(const veko::String& text);

} // namespace html::js
