#pragma once

#include "veko/text/String.h"

namespace veko::win32 {

// The host name; empty when the system does not give one.
String readComputerName();

// The account name of the effective user (Linux names no domain). An
// account without a name in the user database, as a container's bare uid,
// is named by its number. Errors of the user database raise the system
// error.
String readUserName();

} // namespace veko::win32
