#include "veko/win32/ProgramFolder.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veko::win32 {

namespace {

std::string folderOrEmpty(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string absolutePath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) return resolved;
  if (!path.empty() && path[0] == '/') return path;
  char current[PATH_MAX];
  return ::getcwd(current, sizeof current) ? std::string(current) + "/" + path : path;
}

std::string executablePath() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string runningModuleFolder() {
  Dl_info info{};
  link_map* module = nullptr;
  if (!::dladdr1(reinterpret_cast<void*>(&runningModuleFolder), &info, reinterpret_cast<void**>(&module),
                 RTLD_DL_LINKMAP)) {
    return std::string();
  }
  // For the executable itself dladdr reports argv[0], which may be relative
  // or a bare name found through PATH.
  bool inExecutable = module && module->l_name && module->l_name[0] == '\0';
  std::string path = inExecutable || !info.dli_fname ? executablePath() : std::string(info.dli_fname);
  return path.empty() ? std::string() : folderOrEmpty(absolutePath(path));
}

// Installed, a library in the library folder finds what it loads in the
// private folder beside it; in the build tree everything shares one folder.
std::string withPrivateFolder(const std::string& folder) {
  if (folder.empty()) return folder;
  std::string privateFolder = (folder == "/" ? folder : folder + "/") + "brindlex";
  struct stat info{};
  return ::stat(privateFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? privateFolder : folder;
}

} // namespace

std::string getProgramFolder() {
  if (const char* home = std::getenv("TRACKWRIGHT_HOME"); home && *home) {
    std::string folder = absolutePath(home);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  static const std::string moduleFolder = withPrivateFolder(runningModuleFolder());
  return moduleFolder;
}

} // namespace veko::win32
