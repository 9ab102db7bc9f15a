#pragma once

#include <string>
#include <vector>

namespace veko::win32 {

// The user's folders as the XDG base-directory and user-directory rules
// name them; the stand-ins of the Windows shell folders. Paths come without
// a trailing "/" and are looked up on every call, so changed variables count.

// $HOME, else the home folder of the user's account entry.
std::string getHomeFolder();

// An XDG base folder: the variable when it holds an absolute path, else
// the home folder joined with `homeDefault` (".config", ".local/share").
std::string getXdgBaseFolder(const char* variable, const char* homeDefault);

// The user folder XDG_<name>_DIR ("MUSIC", "DESKTOP", ...) as
// $XDG_CONFIG_HOME/user-dirs.dirs sets it, else as the environment does;
// empty when neither names a folder other than the home folder itself
// (which the rules use for a folder that is switched off).
std::string getXdgUserFolder(const char* name);

// The variable's value, or the fallback when it is unset or empty.
std::string getEnvironmentOr(const char* name, const std::string& fallback);
// The non-empty items of a list such as "a:b::c".
std::vector<std::string> splitFolderList(const std::string& list, char separator = ':');
// The folders searched for shared data, which stand in for the shell's
// registered files (file types, icons, applications): $XDG_DATA_HOME
// (~/.local/share), then each of $XDG_DATA_DIRS (/usr/local/share:/usr/share).
std::vector<std::string> getDataFolders();
// $XDG_CONFIG_HOME (~/.config), then each of $XDG_CONFIG_DIRS (/etc/xdg).
std::vector<std::string> getConfigFolders();

} // namespace veko::win32
