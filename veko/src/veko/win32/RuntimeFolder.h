#pragma once

#include <string>

namespace veko::win32 {

// The user's private folder (mode 0700) for lock files and local sockets:
// $XDG_RUNTIME_DIR/brindlex, else brindlex-<uid> in the temporary folder.
// Made on first use; throws when it exists but is not private to the user.
const std::string& getPrivateRuntimeFolder();

// A name made safe as one file name: letters, digits and "-_.{}" stay,
// every other byte of its UTF-8 form becomes %XX.
std::string toFileNameComponent(const std::string& utf8Name);

} // namespace veko::win32
