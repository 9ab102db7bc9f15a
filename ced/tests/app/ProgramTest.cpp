// The covereditor program run as a child process on the test display.

#include <gtest/gtest.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ManagedDisplay.h"

namespace {

namespace fs = std::filesystem;

// The program's exit code; one that does not end within the deadline is
// killed and fails the test.
int runProgram(const std::vector<std::string>& arguments) {
  static const fs::path settings = fs::temp_directory_path() / ("covereditor-program-" + std::to_string(::getpid()));
  pid_t child = ::fork();
  if (child == 0) {
    ::setenv("XDG_CONFIG_HOME", (settings / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (settings / "data").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(COVEREDITOR_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(COVEREDITOR_PROGRAM, argv.data());
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "the program did not end in time";
      return -1;
    }
    // Waits for the child's end, a tenth of a second at a time.
    ::poll(nullptr, 0, 100);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path screenshot(const char* name) {
  const char* folder = std::getenv("BRINDLEX_SCREENSHOTS");
  return (folder && *folder ? fs::path(folder) : fs::temp_directory_path()) / name;
}

// The darkest red value in a rectangle of the picture.
int darkest(GdkPixbuf* picture, int left, int top, int right, int bottom) {
  int value = 255;
  for (int y = top; y < bottom; ++y) {
    const guchar* row = gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture);
    for (int x = left; x < right; ++x) value = std::min<int>(value, row[x * gdk_pixbuf_get_n_channels(picture)]);
  }
  return value;
}

// The program runs on a display of its own, without a window manager as on
// the shared one: its screenshot reads the screen, and on the shared display
// another test's window can lie over it.
class Program : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    const char* shared = std::getenv("DISPLAY");
    if (!shared) return;
    sharedDisplay = shared;
    display = new wxtest::ManagedDisplay(1280, 1024, false);
    display->SetUp();
  }
  static void TearDownTestSuite() {
    if (!display) return;
    display->TearDown();
    delete display;
    display = nullptr;
    ::setenv("DISPLAY", sharedDisplay.c_str(), 1);
  }
  void SetUp() override {
    if (!display) GTEST_SKIP() << "no X display: run the tests through scripts/test";
    ASSERT_FALSE(display->getName().empty()) << "the program's display did not start";
  }
  static inline wxtest::ManagedDisplay* display = nullptr;
  static inline std::string sharedDisplay;
};

TEST_F(Program, ShowsTheWizardOrTheThemeEditorInItsWindow) {
  struct Case {
    const char* mode;
    const char* picture;
    int width, height;
    // Where a dark text must be: the first target's name or the first tab's.
    int left, top, right, bottom;
  };
  for (const Case& c : {Case{"", "covereditor.png", 900, 650, 110, 170, 190, 190},
                        Case{"--theme-editor", "covereditor_theme_editor.png", 800, 600, 55, 75, 125, 95}}) {
    const fs::path picture = screenshot(c.picture);
    std::vector<std::string> arguments{"--screenshot", picture.string()};
    if (*c.mode) arguments.push_back(c.mode);
    fs::remove(picture);
    ASSERT_EQ(runProgram(arguments), 0) << c.mode;
    GdkPixbuf* shot = gdk_pixbuf_new_from_file(picture.c_str(), nullptr);
    ASSERT_TRUE(shot) << c.mode;
    EXPECT_EQ(gdk_pixbuf_get_width(shot), c.width) << c.mode;
    EXPECT_EQ(gdk_pixbuf_get_height(shot), c.height) << c.mode;
    EXPECT_LT(darkest(shot, c.left, c.top, c.right, c.bottom), 100) << c.mode;
    g_object_unref(shot);
  }
}

TEST_F(Program, AStartFileThatDoesNotExistIsIgnored) {
  const fs::path picture = screenshot("covereditor_missing_project.png");
  fs::remove(picture);
  ASSERT_EQ(runProgram({"--screenshot", picture.string(), (fs::temp_directory_path() / "no-such.cedprj").string()}), 0);
  EXPECT_TRUE(fs::exists(picture));
}

} // namespace
