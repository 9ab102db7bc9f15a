/*
 * Presents objects of the page as script values. A value keeps an engine and a counted handle and
 * forwards its operations to the engine's page objects, so no page state is cached here.
 * makePageValue wraps a handle by its kind, and getMember binds a function it reads to the object
 * it came from, which is how push and pop reach their own array. A value must own one count for
 * each handle it keeps, since its destructor gives that count back.
 */
#include "html/engine/CPageObject.h"

#include "html/js/Primitive.h"
#include "veko/base/Cast.h"

namespace html::engine {

// Takes over a count the caller already holds; it adds none itself.
CPageObject::CPageObject(IEngine* engine, Handle handle) : engine(engine), handle(handle) {}

CPageObject::~CPageObject() {
  // A value may outlive its page; releasing then is a no-op in the engine.
  if (engine) engine->objects().releaseHandle(handle);
}

bool CPageObject::hasMember(const veko::String& name) { return engine->objects().has(handle, name); }

js::Handler CPageObject::getMember(const veko::String& name) {
  js::Handler member = engine->objects().get(handle, name);
  if (auto* function = veko::castTo<CPageFunction>(member.get()); function && function->getThis() == 0) {
    // Calling what was read calls it as a method of this object; the new
    // value takes its own reference on the function's handle.
    engine->objects().retainHandle(function->getHandle());
    // The bound function's destructor releases this handle too, so it needs a count besides the
    // one this object holds.
    engine->objects().retainHandle(handle);
    return js::Handler(veko::P<js::Value>(new CPageFunction(engine.get(), function->getHandle(), handle),
                                          veko::adoptRef));
  }
  return member;
}

std::vector<veko::String> CPageObject::getMemberNames() { return engine->objects().names(handle); }

void CPageObject::setMember(const veko::String& name, js::Value* value) { engine->objects().set(handle, name, value); }

void CPageObject::deleteMember(const veko::String& name) { engine->objects().remove(handle, name); }

bool CPageObject::equals(js::Value* other) {
  auto* page = veko::castTo<CPageObject>(other);
  // Handles are numbers of one engine, so the engine must match too.
  return page && page->engine.get() == engine.get() && page->handle == handle;
}

int32_t CPageArray::length() {
  js::Handler n = engine->objects().get(handle, veko::String("length"));
  return n.isNumber() ? n.toInt32() : 0;
}

// The function read here is already bound to this array, so the call appends to it; when the page
// has no callable push, nothing is added and the current length comes back.
int32_t CPageArray::push(const std::vector<veko::P<js::Value>>& values) {
  if (!hasMember(veko::String("push"))) return length();
  js::Handler push = getMember(veko::String("push"));
  auto function = push.toFunction();
  if (!function) return length();
  js::Arguments args;
  for (const auto& v : values) args.add(v.get());
  js::Handler result = function->call(args);
  return result.isNumber() ? result.toInt32() : length();
}

int32_t CPageArray::push(js::Value* value) { return push(std::vector<veko::P<js::Value>>{veko::P<js::Value>(value)}); }

js::Handler CPageArray::pop() {
  if (!hasMember(veko::String("pop"))) return js::Handler();
  auto function = getMember(veko::String("pop")).toFunction();
  if (!function) return js::Handler();
  return function->call(js::Arguments());
}

js::Handler CPageArray::getAt(int32_t index) { return getMember(veko::String::fromInt(index)); }

void CPageArray::setAt(int32_t index, js::Value* value) { setMember(veko::String::fromInt(index), value); }

CPageFunction::CPageFunction(IEngine* engine, Handle handle, Handle thisObject)
    : CPageObject(engine, handle), thisObject(thisObject) {}

CPageFunction::~CPageFunction() {
  if (engine && thisObject) engine->objects().releaseHandle(thisObject);
}

bool CPageFunction::equals(js::Value* other) {
  auto* function = veko::castTo<CPageFunction>(other);
  // One function read from two objects gives two unequal values, since their this objects differ.
  return function && CPageObject::equals(other) && function->thisObject == thisObject;
}

js::Handler CPageFunction::call(const js::Arguments& args) { return engine->objects().call(handle, thisObject, args); }

// A function starts here with this object 0, which is what lets getMember bind it later.
veko::P<js::Value> makePageValue(IEngine* engine, Handle handle, EPageKind kind) {
  switch (kind) {
    case EPageKind::Array: return veko::P<js::Value>(new CPageArray(engine, handle), veko::adoptRef);
    case EPageKind::Function: return veko::P<js::Value>(new CPageFunction(engine, handle), veko::adoptRef);
    case EPageKind::Object: break;
  }
  return veko::P<js::Value>(new CPageObject(engine, handle), veko::adoptRef);
}

} // namespace html::engine
