#pragma once

#include <cstdint>
#include <vector>

#include "veko/base/CObject.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace html::js {

class Handler;
class Arguments;
class Primitive;
class BasicObject;

// A value exchanged between program code and page script.
class Value : public virtual veko::IBase {
public:
  // Same value in the sense of the implementing class; false for null.
  virtual bool equals(Value* other) = 0;
  // Views for readers that walk many values (JSON); null when it is none.
  virtual Primitive* asPrimitive() noexcept { return nullptr; }
  virtual BasicObject* asBasicObject() noexcept { return nullptr; }
};

class Object : public virtual Value {
public:
  virtual bool hasMember(const veko::String& name) = 0;
  // Undefined when there is no such member; the handle carries no owner.
  virtual Handler getMember(const veko::String& name) = 0;
  virtual std::vector<veko::String> getMemberNames() = 0;
  virtual void setMember(const veko::String& name, Value* value) = 0;
  virtual void deleteMember(const veko::String& name) = 0;
};

class Function : public virtual Object {
public:
  virtual Handler call(const Arguments& args) = 0;
};

class Array : public virtual Object {
public:
  virtual int32_t length() = 0;
  virtual int32_t push(const std::vector<veko::P<Value>>& values) = 0;
  virtual int32_t push(Value* value) = 0;
  virtual Handler pop() = 0;
  virtual Handler getAt(int32_t index) = 0;
  virtual void setAt(int32_t index, Value* value) = 0;
};

// A value that page script may use as a constructor.
class Class : public virtual veko::IBase {
public:
  virtual veko::P<Value> construct(const Arguments& args) = 0;
};

// The value handle: what member reads, element reads and calls give. It
// remembers where the value was read, so that an assignment writes back.
class Handler {
public:
  // A fresh Undefined.
  Handler();
  Handler(Value* value);
  Handler(const veko::P<Value>& value);
  template <class T, class = std::enable_if_t<std::is_convertible_v<T*, Value*>>>
  Handler(const veko::P<T>& value) : Handler(veko::P<Value>(value)) {}
  Handler(const veko::P<Value>& owner, const veko::String& name, const veko::P<Value>& value);
  Handler(const veko::P<Value>& owner, int32_t index, const veko::P<Value>& value);

  Handler(const Handler&) = default;
  Handler& operator=(const Handler&) = default;

  Value* get() const noexcept { return value.get(); }
  Value* operator->() const noexcept { return value.get(); }
  const veko::P<Value>& getValue() const noexcept { return value; }
  const veko::P<Value>& getOwner() const noexcept { return owner; }
  const veko::String& getName() const noexcept { return name; }
  int32_t getIndex() const noexcept { return index; }

  // The member of the value, bound to it; a free Undefined when the value is no object.
  Handler operator[](const veko::String& memberName) const;
  Handler operator[](const char* memberName) const { return (*this)[veko::String(memberName)]; }
  // Writes back to the owner the handle was read from, or replaces the value.
  Handler& operator=(const veko::P<Value>& newValue);
  template <class T, class = std::enable_if_t<std::is_convertible_v<T*, Value*>>>
  Handler& operator=(const veko::P<T>& newValue) { return *this = veko::P<Value>(newValue); }
  void assign(Value* newValue);

  veko::String toString() const;
  // Truncated toward zero and saturated; -1 for a value that is no number, and for NaN.
  int32_t toInt32() const;
  int64_t toInt64() const;

  bool isNumber() const;
  bool isString() const;
  bool isPrimitive() const;
  bool isObject() const;
  bool isFunction() const;
  bool isArray() const;
  bool isUndefined() const;
  bool isNull() const;
  veko::P<Object> toObject() const;
  veko::P<Function> toFunction() const;
  veko::P<Array> toArray() const;

  static Handler fromString(const veko::String& text);

private:
  veko::P<Value> value;
  veko::P<Value> owner;
  veko::String name;
  int32_t index = 0;
};

// The argument list of one call, first argument first.
class Arguments : public veko::CObject {
public:
  Arguments() = default;
  Arguments(std::initializer_list<veko::P<Value>> values);
  Arguments(const Arguments& other);
  Arguments& operator=(const Arguments& other);

  int32_t count() const noexcept { return static_cast<int32_t>(values.size()); }
  // A free Undefined past the end.
  Handler get(int32_t index) const;
  Value* at(int32_t index) const;
  void add(Value* value);
  const std::vector<veko::P<Value>>& getValues() const noexcept { return values; }

private:
  std::vector<veko::P<Value>> values;
};

// Whether an object of the page behaves like an array or a function.
bool isArrayLike(Object* object);
bool isFunctionLike(Object* object);

} // namespace html::js
