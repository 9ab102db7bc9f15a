// The covereditor program run as a child process on the test display.

#include <gtest/gtest.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ManagedDisplay.h"
#include "support/ToolkitNoise.h"

namespace {

namespace fs = std::filesystem;

struct SRun {
  int exitCode = -1;
  std::string out, err;
};

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's exit code and what it wrote; one that does not end within
// the deadline is killed and fails the test. Without a display it has
// none to open.
SRun runProgram(const std::vector<std::string>& arguments, bool display = true) {
  static const fs::path settings = fs::temp_directory_path() / ("covereditor-program-" + std::to_string(::getpid()));
  fs::create_directories(settings);
  const fs::path out = settings / "stdout", err = settings / "stderr";
  pid_t child = ::fork();
  if (child == 0) {
    ::setenv("XDG_CONFIG_HOME", (settings / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (settings / "data").c_str(), 1);
    if (!display) ::unsetenv("DISPLAY");
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    std::vector<char*> argv{const_cast<char*>(COVEREDITOR_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(COVEREDITOR_PROGRAM, argv.data());
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int status = 0;
  SRun run;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "the program did not end in time";
      return run;
    }
    // Waits for the child's end, a tenth of a second at a time.
    ::poll(nullptr, 0, 100);
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = contentOf(out);
  run.err = contentOf(err);
  return run;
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
    const SRun run = runProgram(arguments);
    ASSERT_EQ(run.exitCode, 0) << c.mode << run.err;
    EXPECT_TRUE(wxtest::toldNothingOfTheToolkit(run.err)) << c.mode;
    GdkPixbuf* shot = gdk_pixbuf_new_from_file(picture.c_str(), nullptr);
    ASSERT_TRUE(shot) << c.mode;
    EXPECT_EQ(gdk_pixbuf_get_width(shot), c.width) << c.mode;
    // The frame grows past its default height when the page needs it whole.
    EXPECT_GE(gdk_pixbuf_get_height(shot), c.height) << c.mode;
    EXPECT_LE(gdk_pixbuf_get_height(shot), c.height + 40) << c.mode;
    EXPECT_LT(darkest(shot, c.left, c.top, c.right, c.bottom), 100) << c.mode;
    g_object_unref(shot);
  }
}

// A screenshot that cannot be written fails the run, naming the file and why.
TEST_F(Program, AScreenshotThatCannotBeWrittenFailsNamingTheFileAndTheCause) {
  const SRun run = runProgram({"--screenshot", "/nonexistent/x.png"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("covereditor: could not write the screenshot /nonexistent/x.png: "), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
}

// Help and version answer on stdout without a display; a wrong option or
// a second file is a usage error with the usage on stderr, the fault told
// first under the program's name.
TEST(ProgramCommandLine, HelpVersionAndWrongOptions) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::string out, err;
  } cases[] = {
      {{"--help"}, 0, "Usage: covereditor", ""},
      {{"-h"}, 0, "--print-to", ""},
      // The suite's one version, as its other programs tell it.
      {{"--version"}, 0, "covereditor " SUITE_VERSION "\n", ""},
      {{"--bogus"}, 2, "", "covereditor: Unknown long option 'bogus'\nUsage: covereditor"},
      {{"-x"}, 2, "", "covereditor: Unknown option 'x'\nUsage: covereditor"},
      {{"--theme-editor=yes"}, 2, "", "covereditor: Unexpected characters following option 'theme-editor'."},
      {{"--print-to"}, 2, "", "covereditor: Option 'print-to' requires a value."},
      {{"one.cedprj", "two.cedprj"}, 2, "", "covereditor: Unexpected parameter 'two.cedprj'"},
  };
  for (const auto& c : cases) {
    const SRun run = runProgram(c.arguments, false);
    SCOPED_TRACE(c.arguments[0]);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.out.empty()) EXPECT_EQ(run.out, "");
    else EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
      EXPECT_NE(run.err.find("Usage: covereditor"), std::string::npos) << run.err;
    }
  }
}

// Without a display the program says so and what it needs, with code 1.
TEST(ProgramCommandLine, NoDisplayIsNamed) {
  const char* modes[] = {"", "--theme-editor"};
  for (const char* mode : modes) {
    SCOPED_TRACE(mode);
    std::vector<std::string> arguments;
    if (*mode) arguments.push_back(mode);
    const SRun run = runProgram(arguments, false);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("covereditor: no X11 display could be opened (DISPLAY=''): the cover editor needs one\n"),
              std::string::npos)
        << run.err;
  }
}

} // namespace
