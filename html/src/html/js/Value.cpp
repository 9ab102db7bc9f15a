/*
 * Implements the handle through which program code reads, converts and assigns script values, and
 * the argument list of a call. A handle read with operator[] keeps the object and the member name,
 * and a later assignment uses them to write to that object. Kind tests and conversions go by a
 * cast on the held value. The last two functions judge a page object by the members it has when
 * its class does not tell.
 */
#include "html/js/Value.h"

#include <cmath>
#include <limits>

#include "html/js/Primitive.h"
#include "veko/base/Cast.h"

namespace html::js {

namespace {

// For int32_t, 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647. The result -1 is ambiguous:
// the number -1 gives it too.
template <class Int>
Int truncateSaturated(const veko::P<Value>& value) {
  auto* number = veko::castTo<Number>(value.get());
  if (!number) return -1;
  double d = number->getValue();
  if (std::isnan(d)) return -1;
  // Casting an out-of-range double is undefined: clamp first.
  if (d >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  // For int64_t the upper limit rounds up to 2^63 as a double; testing with >= and <= keeps that
  // value away from the cast as well.
  if (d <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  return static_cast<Int>(std::trunc(d));
}

} // namespace

Handler::Handler() : value(makeUndefined()) {}
Handler::Handler(Value* value) : value(value) {}
Handler::Handler(const veko::P<Value>& value) : value(value) {}
Handler::Handler(const veko::P<Value>& owner, const veko::String& name, const veko::P<Value>& value)
    : value(value), owner(owner), name(name) {}
Handler::Handler(const veko::P<Value>& owner, int32_t index, const veko::P<Value>& value)
    : value(value), owner(owner), index(index) {}

// The new handle's owner is this handle's value, not this handle's owner, so chained reads write
// back to the innermost object.
Handler Handler::operator[](const veko::String& memberName) const {
  auto* object = veko::castTo<Object>(value.get());
  if (!object) return Handler();
  Handler member = object->getMember(memberName);
  return Handler(value, memberName, member.getValue());
}

// Takes a value only. Assigning another Handler picks the defaulted copy, which rebinds this
// handle and writes nothing back.
Handler& Handler::operator=(const veko::P<Value>& newValue) {
  assign(newValue.get());
  return *this;
}

// A member handle is known by its name, an element handle by an array owner and an index. After a
// write to the owner the handle still holds the value it read before.
void Handler::assign(Value* newValue) {
  if (!name.isEmpty()) {
    if (auto* object = veko::castTo<Object>(owner.get())) {
      object->setMember(name, newValue);
      return;
    }
  }
  if (auto* array = veko::castTo<Array>(owner.get())) {
    array->setAt(index, newValue);
    return;
  }
  // A free handle has no owner, so the new value simply replaces the old one.
  value = newValue;
}

// A handle may hold a null pointer, which reads as an empty text.
veko::String Handler::toString() const { return value ? value->toString() : veko::String(); }
int32_t Handler::toInt32() const { return truncateSaturated<int32_t>(value); }
int64_t Handler::toInt64() const { return truncateSaturated<int64_t>(value); }

bool Handler::isNumber() const { return veko::castTo<Number>(value.get()) != nullptr; }
bool Handler::isString() const { return veko::castTo<String>(value.get()) != nullptr; }
bool Handler::isPrimitive() const { return veko::castTo<Primitive>(value.get()) != nullptr; }
bool Handler::isObject() const { return veko::castTo<Object>(value.get()) != nullptr; }
bool Handler::isFunction() const { return veko::castTo<Function>(value.get()) != nullptr; }
bool Handler::isArray() const { return veko::castTo<Array>(value.get()) != nullptr; }
bool Handler::isUndefined() const { return veko::castTo<Undefined>(value.get()) != nullptr; }
bool Handler::isNull() const { return veko::castTo<Null>(value.get()) != nullptr; }
veko::P<Object> Handler::toObject() const { return veko::castTo<Object>(value.get()); }
veko::P<Function> Handler::toFunction() const { return veko::castTo<Function>(value.get()); }
veko::P<Array> Handler::toArray() const { return veko::castTo<Array>(value.get()); }

Handler Handler::fromString(const veko::String& text) { return Handler(makeString(text)); }

Arguments::Arguments(std::initializer_list<veko::P<Value>> list) : values(list) {}
Arguments::Arguments(const Arguments& other) : veko::CObject(), values(other.values) {}
Arguments& Arguments::operator=(const Arguments& other) {
  values = other.values;
  return *this;
}

Handler Arguments::get(int32_t index) const {
  if (index < 0 || index >= count()) return Handler();
  return Handler(values[static_cast<size_t>(index)]);
}

// Unlike get, gives a null pointer outside the list, negative indexes included.
Value* Arguments::at(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return values[static_cast<size_t>(index)].get();
}

void Arguments::add(Value* value) { values.emplace_back(value); }

namespace {

// Stops at the first name that is missing.
bool hasAll(Object* object, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!object->hasMember(veko::String(name))) return false;
  }
  return true;
}

} // namespace

// An object that is no Array by class passes only when it has all five members.
bool isArrayLike(Object* object) {
  if (!object) return false;
  if (veko::castTo<Array>(object)) return true;
  return hasAll(object, {"constructor", "length", "push", "pop", "splice"});
}

bool isFunctionLike(Object* object) {
  if (!object) return false;
  if (veko::castTo<Function>(object)) return true;
  return hasAll(object, {"constructor", "call", "apply"});
}

} // namespace html::js
