#pragma once

#include <cstdint>

#include "portal/IPortal.h"
#include "veko/errors/CException.h"

namespace portal {

// A failure of the portal manager or of a portal, with its code and, when
// known, the portal it happened in.
class CPortalException : public veko::CException {
public:
  enum { OperationFailed = 1, NoProvider = 2, BadReply = 4 };

  CPortalException(int32_t code, IPortal* portal, const veko::String& message, const veko::String& type);
  CPortalException(int32_t code, const veko::String& message, const veko::String& type);
  veko::P<veko::CException> clone() const override;

  int32_t getCode() const { return code; }
  veko::P<IPortal> getPortal() const { return portal; }

private:
  int32_t code;
  veko::P<IPortal> portal;
};

// The type text of the manager's own failures: "portal.exception".
extern const char* const PortalExceptionType;

} // namespace portal
