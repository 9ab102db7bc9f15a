#pragma once

#include <cstdint>

#include "veko/errors/CException.h"

namespace veko {
class IURI;
}

namespace dyrapp {

// A refusal of the burning engine, with the engine's error code.
class CDYRAPPException : public veko::CException {
public:
  // The calling thread's last engine failure: its code, its text, and the
  // code in decimal as the type.
  CDYRAPPException();
  // A failure of our own: code 1, type "1".
  explicit CDYRAPPException(const veko::String& message);

  int32_t getCode() const { return code; }
  veko::P<veko::CException> clone() const override;

private:
  CDYRAPPException(int32_t code, int);
  int32_t code;
};

// An entry URI under a root whose scheme no disc file system knows.
class CUnknownURIScheme : public CDYRAPPException {
public:
  explicit CUnknownURIScheme(const veko::IURI& uri);
  veko::P<veko::CException> clone() const override;
};

} // namespace dyrapp
