#pragma once

#include <string>
#include <vector>

namespace veko::win32 {

struct SDesktopApplication {
  // The desktop entry's Name (UTF-8).
  std::string name;
  // The absolute path of the program its Exec line starts; empty when it
  // is not found.
  std::string executable;
};

// The freedesktop default application of the first of the MIME types that
// has one: [Default Applications] of mimeapps.list in the config folders
// ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS) and in the applications folder of
// each data folder, then defaults.list, then the first application of
// mimeinfo.cache. Stands for the registry's open command.
bool findDefaultApplication(const std::vector<std::string>& mimeTypes, const std::vector<std::string>& dataFolders,
                            SDesktopApplication& application);

} // namespace veko::win32
