/*
 * Finds the user's home, XDG base and user folders, and the ordered search lists for data and
 * configuration. The folder lookups rest on getHomeFolder, directly or through getXdgBaseFolder,
 * and the list functions put the user's own folder before the system ones. Nothing is cached: each
 * call reads the environment again, and getXdgUserFolder also rereads user-dirs.dirs. A relative
 * path in a variable that names a single folder is ignored, as if the variable were unset.
 */
#include "veko/win32/files/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "veko/win32/NativePaths.h"

namespace veko::win32 {

namespace {

// The value of a user-dirs.dirs line: a double-quoted text that begins with
// "$HOME" or "/", with shell escapes. Empty for anything else.
std::string parseUserDirValue(const std::string& text, const std::string& home) {
  if (text.size() < 2 || text.front() != '"') return std::string();
  std::string value;
  bool closed = false;
  for (size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    // A backslash makes the next character literal, so an escaped quote does not end the value.
    if (c == '\\' && i + 1 < text.size()) {
      value += text[++i];
    } else if (c == '"') {
      closed = true;
      break;
    } else {
      value += c;
    }
  }
  if (!closed) return std::string();
  // "$HOME" counts only as a whole path component: with home "/home/a", "$HOME/Music" gives
  // "/home/a/Music", while "$HOMEX/Music" falls through and gives an empty text.
  if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) return home + value.substr(5);
  return !value.empty() && value[0] == '/' ? value : std::string();
}

std::string readUserDirsFile(const std::string& variable, const std::string& home) {
  std::ifstream file(getXdgBaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  std::string line;
  std::string found;
  while (std::getline(file, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // Comparing with the "=" included keeps a longer variable name with the same beginning from
    // matching.
    if (line.compare(start, variable.size() + 1, variable + "=") != 0) continue;
    // As the shell sourcing the file would, the last assignment wins.
    found = parseUserDirValue(line.substr(start + variable.size() + 1), home);
  }
  return found;
}

} // namespace

std::string getHomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return withoutTrailingSlashes(home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit. The strings in entry point into this buffer, so it
  // must outlive their use.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* result = nullptr;
  // getpwuid_r also returns 0 when the user has no entry; only a null result tells that case
  // apart.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
    return withoutTrailingSlashes(result->pw_dir);
  return "/";
}

std::string getXdgBaseFolder(const char* variable, const char* homeDefault) {
  if (const char* value = std::getenv(variable); value && *value == '/') return withoutTrailingSlashes(value);
  std::string home = getHomeFolder();
  return (home == "/" ? std::string() : home) + "/" + homeDefault;
}

std::string getXdgUserFolder(const char* name) {
  std::string variable = std::string("XDG_") + name + "_DIR";
  std::string home = getHomeFolder();
  std::string folder = readUserDirsFile(variable, home);
  if (folder.empty()) {
    if (const char* value = std::getenv(variable.c_str()); value && *value == '/') folder = value;
  }
  folder = withoutTrailingSlashes(folder);
  // Both sides have lost their trailing slashes, so a value of "$HOME/" also counts as the home
  // folder.
  return folder == home ? std::string() : folder;
}

std::string getEnvironmentOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

std::vector<std::string> splitFolderList(const std::string& list, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  // For "a:b::c" start takes the values 0, 2, 4 and 5, and the empty item at 4 is dropped; start
  // then becomes 7, past the size of 6, which ends the loop.
  while (start <= list.size()) {
    size_t end = list.find(separator, start);
    if (end == std::string::npos) end = list.size();
    if (end > start) parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::vector<std::string> getDataFolders() {
  std::vector<std::string> folders{getXdgBaseFolder("XDG_DATA_HOME", ".local/share")};
  for (std::string& folder : splitFolderList(getEnvironmentOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))) {
    folders.push_back(std::move(folder));
  }
  return folders;
}

std::vector<std::string> getConfigFolders() {
  std::vector<std::string> folders{getXdgBaseFolder("XDG_CONFIG_HOME", ".config")};
  for (std::string& folder : splitFolderList(getEnvironmentOr("XDG_CONFIG_DIRS", "/etc/xdg"))) {
    folders.push_back(std::move(folder));
  }
  return folders;
}

} // namespace veko::win32
