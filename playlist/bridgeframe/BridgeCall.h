#pragma once

#include <exception>
#include <typeinfo>

#include "veko/capi/CInstanceWrapper.h"
#include "veko/capi/CStringInstanceWrapper.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/uri/IURI.h"

// What every export of the C libraries shares: arguments in, handles out,
// and the catch-all that turns any failure into the export's neutral
// result, logged at ERROR under the library's component name and written
// to the debugger output.
namespace playlist::bridge {

void reportException(const char* component, const veko::CException& e) noexcept;
void reportText(const char* component, const char* text) noexcept;

template <class R, class F>
R guarded(const char* component, R neutral, F&& body) noexcept {
  try {
    return body();
  } catch (const veko::CException& e) {
    reportException(component, e);
  } catch (const std::exception& e) {
    reportText(component, e.what() ? e.what() : "unknown std::exception");
  } catch (...) {
    reportText(component, "unknown exception");
  }
  return neutral;
}

// An object handle that also keeps its object as the interface it was
// handed out as: the exports of that interface reach it without a dynamic
// cast through the object's virtual bases, which cost more than most of
// the calls themselves.
template <class T>
class CTypedHandle : public veko::CInstanceWrapper {
public:
  explicit CTypedHandle(T* object) : veko::CInstanceWrapper(object), typed(object) {}
  T* getTyped() const { return typed; }

private:
  T* typed;
};

// A new handle of the object as T; null for a null object.
template <class T>
void* typedHandle(T* object) {
  return object ? static_cast<veko::IInstanceWrapper*>(new CTypedHandle<T>(object)) : nullptr;
}

// The object of a handle as T; null for a null, stale or foreign handle or
// another kind.
template <class T>
T* objectOf(const void* handle) {
  veko::CInstanceWrapper* wrapper = veko::CInstanceWrapper::find(handle);
  if (!wrapper) return nullptr;
  if (typeid(*wrapper) == typeid(CTypedHandle<T>)) return static_cast<CTypedHandle<T>*>(wrapper)->getTyped();
  return veko::castTo<T>(wrapper->getObject());
}

// The shapes of most exports: a setter (1, or 0 for a missing or
// wrong-kind handle), a text getter (a string handle or null) and a query
// of the handle's object (its neutral value for a missing one).
template <class T, class F>
int setOn(const char* component, void* handle, F&& change) noexcept {
  return guarded(component, 0, [&] {
    T* object = objectOf<T>(handle);
    if (!object) return 0;
    change(*object);
    return 1;
  });
}

template <class T, class R, class F>
R queryOn(const char* component, void* handle, R neutral, F&& read) noexcept {
  return guarded(component, neutral, [&]() -> R {
    T* object = objectOf<T>(handle);
    return object ? read(*object) : neutral;
  });
}

void* stringHandle(const veko::String& text);

template <class S, class T, class F>
S* textOn(const char* component, void* handle, F&& read) noexcept {
  return queryOn<T>(component, handle, static_cast<S*>(nullptr),
                    [&](T& object) { return static_cast<S*>(stringHandle(read(object))); });
}

// A null text is the empty text.
veko::String textArg(const char16_t* text);
// A text with a scheme is a URI; one without is a local path.
veko::P<veko::IURI> uriArg(const char16_t* text);

// A new handle; null for a null object.
void* objectHandle(veko::IBase* object);
// Null for an empty or null text.
void* stringHandle(const veko::String& text);
// The text form of the URI; null for none or an empty one.
void* uriHandle(const veko::IURI* uri);

} // namespace playlist::bridge
