#pragma once

#include <cstdint>
#include <string>

#include "veko/capi/IInstanceWrapper.h"
#include "veko/text/String.h"

namespace veko {

// A text handle: its own zero-terminated UTF-16 copy. The text pointer and
// its length are the first fields after the virtual table, where C hosts
// read them in place.
class CStringInstanceWrapper : public IInstanceWrapper {
public:
  explicit CStringInstanceWrapper(const String& value);
  ~CStringInstanceWrapper() override;
  const char16_t* getText() const { return text; }
  int32_t getLength() const { return length; }

  // The text handle at this address, or null.
  static CStringInstanceWrapper* find(const void* handle);

private:
  const char16_t* text = nullptr;
  int32_t length = 0;
  std::u16string storage;
};

} // namespace veko
