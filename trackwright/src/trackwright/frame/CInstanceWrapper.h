#pragma once

#include <cstdint>
#include <vector>

#include "trackwright/frame/IInstanceWrapper.h"
#include "veko/base/Cast.h"
#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

struct TRACKWRIGHT_Handle;

namespace veko {

// The handle of an object: keeps one reference for as long as it lives.
class CInstanceWrapper : public IInstanceWrapper {
public:
  explicit CInstanceWrapper(IBase* object) : object(object) {}
  void destroy() override { delete this; }

  IBase* getObject() const { return object.get(); }

  // The wrapped object as T, counted; null for a null handle, a text
  // handle or an object of another kind. Never throws.
  template <class T>
  static P<T> access(TRACKWRIGHT_Handle* handle) noexcept;

private:
  P<IBase> object;
};

// The handle of a text: a zero-terminated UTF-16 copy the host reads in place.
class CStringInstanceWrapper : public IInstanceWrapper {
public:
  explicit CStringInstanceWrapper(const String& text);
  void destroy() override { delete this; }
  const char16_t* getText() const { return text.data(); }

private:
  std::vector<char16_t> text;
};

inline IInstanceWrapper* fromHandle(TRACKWRIGHT_Handle* handle) { return reinterpret_cast<IInstanceWrapper*>(handle); }
inline TRACKWRIGHT_Handle* toHandle(IInstanceWrapper* wrapper) { return reinterpret_cast<TRACKWRIGHT_Handle*>(wrapper); }

// A new handle of the object (none for a null object).
TRACKWRIGHT_Handle* wrapObject(IBase* object);
TRACKWRIGHT_Handle* wrapText(const String& text);

template <class T>
P<T> CInstanceWrapper::access(TRACKWRIGHT_Handle* handle) noexcept {
  auto* wrapper = dynamic_cast<CInstanceWrapper*>(fromHandle(handle));
  if (!wrapper) return nullptr;
  return P<T>(castTo<T>(wrapper->getObject(), true));
}

} // namespace veko
