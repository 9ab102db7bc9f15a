#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "html/js/Value.h"
#include "veko/errors/CException.h"

namespace html::js {

// The behaviour of a script function.
using HandlerFunction = std::function<Handler(const Arguments&)>;

struct StringLess {
  bool operator()(const veko::String& a, const veko::String& b) const { return a.compare(b) < 0; }
};

// The program's own object: members ordered by the code points of their names.
class BasicObject : public veko::CObject, public virtual Object {
public:
  explicit BasicObject(const veko::String& className = veko::String());
  ~BasicObject() override;

  BasicObject* asBasicObject() noexcept override { return this; }
  bool hasMember(const veko::String& name) override;
  Handler getMember(const veko::String& name) override;
  std::vector<veko::String> getMemberNames() override;
  void setMember(const veko::String& name, Value* value) override;
  void deleteMember(const veko::String& name) override;
  bool equals(Value* other) override;
  // "[object <class name>]"
  veko::String toString() override;

  const veko::String& getClassName() const noexcept { return className; }

  // The members set on the object itself, without making the prototype
  // members; for readers that skip functions anyway (JSON).
  const std::map<veko::String, veko::P<Value>, StringLess>& ownMembers() const noexcept { return members; }
  // False while no member named "toJSON" was ever set.
  bool mayHaveToJSON() const noexcept { return toJsonSet; }

protected:
  // Adds the prototype members on first need: most objects (those read
  // from JSON) never need them.
  virtual void addPrototypeMembers();
  void materialize() {
    if (!prototypesMade) {
      prototypesMade = true;
      addPrototypeMembers();
    }
  }
  bool isPrototypeName(const veko::String& name) const;

  // A function member that reaches this object without keeping it alive;
  // called after the object is gone it throws a script error.
  template <class Self>
  veko::P<Value> memberFunction(Handler (Self::*method)(const Arguments&), bool prototype = true);
  veko::P<Value> selfFunction(std::function<Handler(BasicObject&, const Arguments&)> body,
                              bool prototype = true);

  std::map<veko::String, veko::P<Value>, StringLess> members;

private:
  veko::String className;
  // Cleared when the object dies; the members' weak view of it.
  std::shared_ptr<BasicObject*> alive;
  bool prototypesMade = false;
  bool toJsonSet = false;
};

class BasicArray : public BasicObject, public virtual Array {
public:
  BasicArray();

  bool hasMember(const veko::String& name) override;
  Handler getMember(const veko::String& name) override;
  void setMember(const veko::String& name, Value* value) override;
  std::vector<veko::String> getMemberNames() override { return BasicObject::getMemberNames(); }
  void deleteMember(const veko::String& name) override { BasicObject::deleteMember(name); }
  bool equals(Value* other) override { return BasicObject::equals(other); }

  int32_t length() override;
  int32_t push(const std::vector<veko::P<Value>>& values) override;
  int32_t push(Value* value) override;
  // Undefined for an empty array.
  Handler pop() override;
  // Undefined outside the elements.
  Handler getAt(int32_t index) override;
  // Outside the elements: nothing.
  void setAt(int32_t index, Value* value) override;
  // Removes count elements at start and inserts the items there; both are
  // clamped to the elements.
  void splice(int32_t start, int32_t count, const Arguments& items);
  // The elements' texts joined by commas.
  veko::String toString() override;

  const std::vector<veko::P<Value>>& getElements() const noexcept { return elements; }

protected:
  void addPrototypeMembers() override;

private:
  Handler popMember(const Arguments& args);
  Handler pushMember(const Arguments& args);
  Handler spliceMember(const Arguments& args);
  // The index of a name of decimal digits below the length, or -1.
  int32_t elementIndex(const veko::String& name) const;

  std::vector<veko::P<Value>> elements;
};

class BasicFunction : public BasicObject, public virtual Function {
public:
  explicit BasicFunction(HandlerFunction handler);

  bool hasMember(const veko::String& name) override { return BasicObject::hasMember(name); }
  Handler getMember(const veko::String& name) override { return BasicObject::getMember(name); }
  std::vector<veko::String> getMemberNames() override { return BasicObject::getMemberNames(); }
  void setMember(const veko::String& name, Value* value) override { BasicObject::setMember(name, value); }
  void deleteMember(const veko::String& name) override { BasicObject::deleteMember(name); }
  bool equals(Value* other) override { return BasicObject::equals(other); }

  // Throws std::bad_function_call for an empty handler.
  Handler call(const Arguments& args) override;
  veko::String toString() override { return veko::String(); }

private:
  HandlerFunction handler;
};

// A member made for one object: no members of its own, equal to nothing.
class PrototypeFunction : public veko::CObject, public virtual Function {
public:
  explicit PrototypeFunction(HandlerFunction handler);

  bool hasMember(const veko::String&) override { return false; }
  Handler getMember(const veko::String& name) override;
  std::vector<veko::String> getMemberNames() override { return {}; }
  void setMember(const veko::String&, Value*) override {}
  void deleteMember(const veko::String&) override {}
  bool equals(Value*) override { return false; }
  Handler call(const Arguments& args) override;

private:
  HandlerFunction handler;
};

// A script error: what page script threw, or a failed call.
class Error : public veko::CException {
public:
  Error(const veko::String& name, const veko::String& message);
  explicit Error(Value* value);
  Error(const Error& other);

  const veko::P<Value>& getValue() const noexcept { return value; }
  veko::P<veko::CException> clone() const override;
  veko::String toString() override;

private:
  veko::P<Value> value;
};

void newObject(veko::P<Value>& out);
void newObject(veko::P<Value>& out, const veko::String& className);
void newArray(veko::P<Value>& out);
void newFunction(veko::P<Value>& out, HandlerFunction handler);
void newPrototypeFunction(veko::P<Value>& out, HandlerFunction handler);

veko::P<BasicObject> makeObject(const veko::String& className = veko::String());
veko::P<BasicArray> makeArray();
veko::P<BasicFunction> makeFunction(HandlerFunction handler);

template <class Self>
veko::P<Value> BasicObject::memberFunction(Handler (Self::*method)(const Arguments&), bool prototype) {
  return selfFunction(
      [method](BasicObject& self, const Arguments& args) { return (static_cast<Self&>(self).*method)(args); },
      prototype);
}

} // namespace html::js
