#pragma once

#include "veko/net/win32/CDnsQueryResolver.h"

namespace veko::net::win32 {

// Answers "dns-mx:domain" with the IPv4 address of the domain's mail
// exchanger of lowest preference.
class CMXNameResolver : public CDnsQueryResolver {
public:
  CMXNameResolver();
};

} // namespace veko::net::win32
