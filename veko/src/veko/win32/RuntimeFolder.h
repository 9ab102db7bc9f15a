#pragma once

#include <string>

namespace veko::win32 {

// The user's private folder (mode 0700) for lock files and local sockets:
// $XDG_RUNTIME_DIR/brindlex, else brindlex-<uid> in the temporary folder.
// Made on first use; throws when it exists but is not private to the user.
const std::string& getPrivateRuntimeFolder();

// Makes the folder (mode 0700) unless it exists and checks that it is a
// real folder (no symbolic link) of the user that others cannot enter;
// throws the system error otherwise. Returns the path.
std::string makePrivateFolder(const std::string& path);

// The user's private temporary folder: brindlex-<uid> in $TMPDIR (an
// absolute path), else in /tmp. Names in a folder that everyone may write
// can be taken over by others; this one only the user writes. Looked up on
// every call, so a changed $TMPDIR counts.
std::string getPrivateTempFolder();

// A name made safe as one file name: letters, digits and "-_.{}" stay,
// every other byte of its UTF-8 form becomes %XX.
std::string toFileNameComponent(const std::string& utf8Name);

} // namespace veko::win32
