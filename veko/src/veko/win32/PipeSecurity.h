#pragma once

#include <cstdint>
#include <vector>

#include "veko/text/String.h"

namespace veko::win32 {

// Who an access entry of a pipe's security descriptor names.
enum class PipeTrustee : int32_t {
  BuiltinAdministrators = 0, // "BA"
  AuthenticatedUsers = 1,    // "AU"
  Anonymous = 2,             // "AN"
  BuiltinGuests = 3,         // "BG"
  CurrentUser = 4,           // the SID of the user who runs the process
};

// Access rights of an entry: GenericAll alone gives "GA", else the others.
inline constexpr uint32_t PipeRightRead = 1;
inline constexpr uint32_t PipeRightWrite = 2;
inline constexpr uint32_t PipeRightExecute = 4;
inline constexpr uint32_t PipeRightAll = 8;

struct SPipeAccessEntry {
  int32_t trustee = 0;
  bool allow = true;
  uint32_t rights = 0;
};

// The descriptor-definition text of a pipe's access rule, as it is kept
// for the record and for logs: "D:" and one "(A;OICI;rights;;;trustee)" per
// entry ("D;" for a deny entry). A trustee value outside the list gives
// the empty text. On Linux the rule itself is enforced by the private
// folder and the peer check, not by this text.
String composePipeSecurityDescriptor(const std::vector<SPipeAccessEntry>& entries);

// The rule of every pipe: the running user, then the administrators.
String getPipeSecurityDescriptor();

// The running user as a SID text: the Unix-user form "S-1-22-1-<uid>".
String getCurrentUserSidText();

} // namespace veko::win32
