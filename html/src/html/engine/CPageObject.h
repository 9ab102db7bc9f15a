#pragma once

#include "html/engine/IEngine.h"

namespace html::engine {

enum class EPageKind { Object, Array, Function };

// An object of the page seen as a script value: each operation is one step
// in the page. The handle goes back to the page when the value dies.
class CPageObject : public veko::CObject, public virtual js::Object {
public:
  CPageObject(IEngine* engine, Handle handle);
  ~CPageObject() override;

  bool hasMember(const veko::String& name) override;
  // A function read from an object calls as a method of that object.
  js::Handler getMember(const veko::String& name) override;
  std::vector<veko::String> getMemberNames() override;
  void setMember(const veko::String& name, js::Value* value) override;
  void deleteMember(const veko::String& name) override;
  // The same page object of the same engine.
  bool equals(js::Value* other) override;

  IEngine* getEngine() const noexcept { return engine.get(); }
  Handle getHandle() const noexcept { return handle; }

protected:
  veko::P<IEngine> engine;
  Handle handle;
};

class CPageArray : public CPageObject, public virtual js::Array {
public:
  using CPageObject::CPageObject;
  bool hasMember(const veko::String& name) override { return CPageObject::hasMember(name); }
  js::Handler getMember(const veko::String& name) override { return CPageObject::getMember(name); }
  std::vector<veko::String> getMemberNames() override { return CPageObject::getMemberNames(); }
  void setMember(const veko::String& name, js::Value* value) override { CPageObject::setMember(name, value); }
  void deleteMember(const veko::String& name) override { CPageObject::deleteMember(name); }
  bool equals(js::Value* other) override { return CPageObject::equals(other); }

  // "length" read as a number; 0 otherwise.
  int32_t length() override;
  int32_t push(const std::vector<veko::P<js::Value>>& values) override;
  int32_t push(js::Value* value) override;
  js::Handler pop() override;
  js::Handler getAt(int32_t index) override;
  void setAt(int32_t index, js::Value* value) override;
};

class CPageFunction : public CPageObject, public virtual js::Function {
public:
  // With a this object, calls the function as its method.
  CPageFunction(IEngine* engine, Handle handle, Handle thisObject = 0);
  ~CPageFunction() override;
  bool hasMember(const veko::String& name) override { return CPageObject::hasMember(name); }
  js::Handler getMember(const veko::String& name) override { return CPageObject::getMember(name); }
  std::vector<veko::String> getMemberNames() override { return CPageObject::getMemberNames(); }
  void setMember(const veko::String& name, js::Value* value) override { CPageObject::setMember(name, value); }
  void deleteMember(const veko::String& name) override { CPageObject::deleteMember(name); }
  bool equals(js::Value* other) override;

  js::Handler call(const js::Arguments& args) override;
  Handle getThis() const noexcept { return thisObject; }

private:
  Handle thisObject;
};

// The value for a handle the page gave out, by its kind.
veko::P<js::Value> makePageValue(IEngine* engine, Handle handle, EPageKind kind);

} // namespace html::engine
