/*
 * Finds the PNG of a named icon in the installed themes and falls back to a drawn glyph.
 * loadNamedIcon asks findThemeIcon for a path, which answers from a process-wide cache or walks
 * the theme folders through search. The lock guards only the cache, so threads may walk the disk
 * for the same name at once and then store their results in turn.
 */
#include "veko/win32/icons/IconTheme.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "veko/gui/image/IRGBAImage.h"
#include "veko/text/String.h"
#include "veko/win32/icons/BuiltinIcons.h"
#include "veko/win32/icons/IconImages.h"
#include "veko/win32/files/XdgFolders.h"

namespace veko::win32 {

namespace {

const char* const Themes[] = {"Adwaita", "hicolor"};
const int32_t ThemeSizes[] = {8, 16, 22, 24, 32, 48, 64, 96, 128, 256, 512};

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> subfolders(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  // Directory order is arbitrary; sorting makes the same context folder win each time when several
  // hold the icon.
  std::sort(names.begin(), names.end());
  return names;
}

// Exact size first, then the larger ones upwards, then the smaller downwards.
std::vector<int32_t> sizesFor(int32_t size) {
  std::vector<int32_t> larger;
  std::vector<int32_t> smaller;
  // For a wish of 20 the order becomes 22, 24, 32 and on up to 512, then 16, then 8.
  for (int32_t s : ThemeSizes) (s >= size ? larger : smaller).push_back(s);
  std::reverse(smaller.begin(), smaller.end());
  larger.insert(larger.end(), smaller.begin(), smaller.end());
  return larger;
}

std::string search(const std::string& name, int32_t size) {
  std::vector<std::string> bases;
  for (const std::string& data : getDataFolders()) bases.push_back(data + "/icons");
  // Size is the outermost loop, so a better size in the second theme beats a worse one in the
  // first.
  for (int32_t s : sizesFor(size)) {
    std::string sizeFolder = std::to_string(s) + "x" + std::to_string(s);
    for (const char* theme : Themes) {
      for (const std::string& base : bases) {
        std::string folder = base + "/" + theme + "/" + sizeFolder;
        for (const std::string& context : subfolders(folder)) {
          std::string path = folder + "/" + context + "/" + name + ".png";
          if (isFile(path)) return path;
        }
      }
    }
  }
  return std::string();
}

} // namespace

String findThemeIcon(const String& iconName, int32_t size) {
  std::string name = iconName.toStdString();
  // A slash or a leading dot could lead the joined path out of the context folders.
  if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return String::fromLiteral("");
  // Keyed by the folders too, so a changed environment is seen.
  std::string key = getEnvironmentOr("XDG_DATA_HOME", "") + "|" + getEnvironmentOr("XDG_DATA_DIRS", "") + "|" + getEnvironmentOr("HOME", "") + "|" +
                    name + "|" + std::to_string(size);
  static std::mutex lock;
  static auto* cache = new std::map<std::string, std::string>();
  {
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache->find(key);
    if (it != cache->end()) return String::fromUTF8(it->second);
  }
  // A miss is cached as an empty string too, so a name without a theme icon costs one walk per
  // size and environment.
  std::string path = search(name, size);
  std::lock_guard<std::mutex> guard(lock);
  (*cache)[key] = path;
  return String::fromUTF8(path);
}

P<gui::IRGBAImage> loadNamedIcon(const String& iconName, int32_t size) {
  String path = findThemeIcon(iconName, size);
  if (!path.isEmpty()) {
    if (P<gui::IRGBAImage> image = readIconFile(path, size, size)) return image;
  }
  return drawBuiltinIcon(builtinIconForName(iconName), size);
}

} // namespace veko::win32
