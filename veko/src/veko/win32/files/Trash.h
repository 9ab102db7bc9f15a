#pragma once

#include <cstdint>
#include <string>

namespace veko::win32 {

// The recycle bin's stand-in: the freedesktop.org trash. A file or folder
// goes to $XDG_DATA_HOME/Trash (~/.local/share/Trash) when it lies on the
// same file system, else to "<mount root>/.Trash-<uid>"; each entry gets an
// "info/<name>.trashinfo" record (original path, deletion date) written
// before it is moved, so every trashed entry can be restored by the desktop.
// Nothing is ever copied or deleted: when no trash on the entry's own file
// system can be used, the entry stays and the result is the failure code.
// Results are Win32 codes (0 for success; 2 when the path does not exist).
uint32_t moveToTrash(const std::string& path);

// The trash folder that holds "files/" and "info/" for entries on the same
// file system as the home trash (created on demand by moveToTrash).
std::string getHomeTrashFolder();

} // namespace veko::win32
