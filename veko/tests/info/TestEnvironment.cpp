#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>

namespace {

// The adapter objects look into the registry, whose files live under the
// user's folders: every test process gets folders of its own.
class InfoEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "veko-info-home-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home = pattern;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    // No test may find a display of the machine.
    ::unsetenv("DISPLAY");
  }
  void TearDown() override { std::filesystem::remove_all(home); }

private:
  std::string home;
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new InfoEnvironment);

} // namespace
