#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/win32/IGUID.h"

namespace veko::win32 {

// The system's GUID layout.
struct SGUID {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
};

class IWin32GUID : public virtual IBase {
public:
  virtual SGUID getGUID() = 0;
};

// A random (version 4) GUID drawn from the kernel's random source, which
// stands for CoCreateGuid.
class CGUID : public CObject, public virtual IGUID, public virtual IWin32GUID {
public:
  CGUID();
  explicit CGUID(const SGUID& value) : value(value) {}
  // Throws CException "Error create GUID" when the text does not parse.
  explicit CGUID(const String& text);

  String toString() override;
  bool equals(IBase* other) override;
  P<IGUID> tryParse(const String& text) override;
  SGUID getGUID() override { return value; }

private:
  SGUID value;
};

class CGUIDFactory : public CObject, public virtual IGUIDFactory {
public:
  P<IGUID> createGUID() override;
  P<IGUID> createGUIDFromString(const String& text) override;
};

// Fills the buffer from the kernel's random source; throws CException
// "Error create GUID" when it cannot.
void fillRandomBytes(void* buffer, size_t count);

} // namespace veko::win32
