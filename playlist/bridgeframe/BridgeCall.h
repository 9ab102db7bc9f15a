#pragma once

#include <exception>

#include "playlist/bridgeframe/CInstanceWrapper.h"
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

// The object of a handle as T; null for a null handle or another kind.
template <class T>
T* objectOf(const void* handle) {
  if (!handle) return nullptr;
  auto* wrapper = static_cast<const veko::CInstanceWrapper*>(handle);
  return veko::castTo<T>(wrapper->getObject());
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
