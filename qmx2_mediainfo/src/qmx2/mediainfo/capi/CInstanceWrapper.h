#pragma once

#include <cstdint>
#include <string>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace qmx2::mediainfo {

// The handles the C interface hands out. The host destroys one through its
// virtual destructor or destroy (slots 0, 1 and 2 of its table, as the
// public header lays them out). Every live handle is listed, so an export
// can tell a handle of ours from a stale or foreign pointer before it
// touches it.
class IInstanceWrapper {
public:
  IInstanceWrapper();
  virtual ~IInstanceWrapper();
  IInstanceWrapper(const IInstanceWrapper&) = delete;
  IInstanceWrapper& operator=(const IInstanceWrapper&) = delete;
  virtual void destroy();

  // The live handle at this address, or null.
  static IInstanceWrapper* findLive(const void* handle);
};

// An object handle: one strong reference to the object.
class CInstanceWrapper : public IInstanceWrapper {
public:
  explicit CInstanceWrapper(veko::IBase* object) : object(object) {}
  veko::IBase* getObject() const { return object.get(); }

private:
  veko::P<veko::IBase> object;
};

// A string handle: its own zero-terminated UTF-16 copy of the text. The
// first two members are read by C hosts (the public header's layout).
class CStringInstanceWrapper : public IInstanceWrapper {
public:
  explicit CStringInstanceWrapper(const veko::String& text);

  const char16_t* text = nullptr;
  int32_t length = 0;

private:
  std::u16string storage;
};

} // namespace qmx2::mediainfo
