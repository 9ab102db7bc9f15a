// Linked into every test program: a program run by hand, outside ctest,
// gets no BRINDLEX_SCREENSHOTS from CMake, and its window tests would fail
// on their screenshot step. It then takes the build's screenshots folder
// beside the program's bin/ folder, or one in the temporary folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

const bool screenshotFolderSet = [] {
  const char* given = std::getenv("BRINDLEX_SCREENSHOTS");
  if (given && *given) return true;
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  std::filesystem::path folder = program.parent_path().parent_path() / "screenshots";
  if (error || !std::filesystem::is_directory(folder, error)) {
    folder = std::filesystem::temp_directory_path(error) / "brindlex-screenshots";
    std::filesystem::create_directories(folder, error);
  }
  return ::setenv("BRINDLEX_SCREENSHOTS", folder.c_str(), 1) == 0;
}();

} // namespace
