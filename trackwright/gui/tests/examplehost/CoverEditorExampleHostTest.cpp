// The example host of the embedded cover editor run as a child process on
// a display of the test's own: it drives the editor only through
// trackwright.h.

#include <gtest/gtest.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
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

const auto* const displayEnvironment = ::testing::AddGlobalTestEnvironment(
    (new wxtest::ManagedDisplay(1024, 768))->keptUntilExit());

struct SRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the host with a private settings folder; a host that does not end
// within the deadline is killed and fails the test.
SRun runHost(const std::vector<std::string>& arguments) {
  static const fs::path settings = fs::temp_directory_path() / ("covereditor-host-" + std::to_string(::getpid()));
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    ::setenv("XDG_CONFIG_HOME", (settings / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (settings / "data").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(COVEREDITOR_HOST)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(COVEREDITOR_HOST, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  SRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      ADD_FAILURE() << "the host did not end in time";
      break;
    }
    if (::poll(fds, 2, int(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? run.out : run.err).append(buffer, size_t(n));
      }
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // A crash shows with the output the assertions print.
  if (WIFSIGNALED(status)) run.err += "\n(the host ended by signal " + std::to_string(WTERMSIG(status)) + ")";
  return run;
}

std::vector<std::string> matches(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.push_back((*it)[1]);
  return found;
}

fs::path screenshotFolder() {
  const char* folder = std::getenv("BRINDLEX_SCREENSHOTS");
  return folder && *folder ? fs::path(folder) : fs::temp_directory_path();
}

class ExampleHost : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run the tests through scripts/test";
  }
};

struct SPixel {
  int red, green, blue;
  bool operator==(const SPixel&) const = default;
};

SPixel pixelAt(GdkPixbuf* picture, int x, int y) {
  const guchar* p = gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture) +
                    x * gdk_pixbuf_get_n_channels(picture);
  return {p[0], p[1], p[2]};
}

TEST_F(ExampleHost, ShowsTheEditorInsideItsSocketWithTheFirstPagesEvents) {
  fs::path picture = screenshotFolder() / "covereditor_host.png";
  // A leading zero is no octal: 044 is 44.
  const SPixel red{44, 0, 0};
  // The host takes its picture once the editor's page has painted in the new colour.
  fs::remove(picture);
  SRun run = runHost({"--background", "044,0,0", "--screenshot", picture.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(wxtest::toldNothingOfTheToolkit(run.err));
  // All within the create call: the events come before its result.
  const std::string events = "event 1 kettle [unnamed]\nevent 2 Choose Target\n"
                             "event 3 Please choose what you want to design\nevent 4\n";
  const size_t at = run.out.find(events);
  ASSERT_NE(at, std::string::npos) << run.out;
  const size_t created = run.out.find("created 0x");
  ASSERT_NE(created, std::string::npos) << run.out;
  EXPECT_LT(at, created);
  EXPECT_NE(run.out.find("plug embedded"), std::string::npos) << run.out;
  GError* error = nullptr;
  GdkPixbuf* shot = gdk_pixbuf_new_from_file(picture.c_str(), &error);
  ASSERT_TRUE(shot) << (error ? error->message : "no picture");
  EXPECT_EQ(gdk_pixbuf_get_width(shot), 800);
  EXPECT_EQ(gdk_pixbuf_get_height(shot), 600);
  // The editor's page area fills the socket; the host's buttons stay its own.
  EXPECT_EQ(pixelAt(shot, 50, 300), red);
  EXPECT_EQ(pixelAt(shot, 780, 120), red);
  EXPECT_NE(pixelAt(shot, 400, 590), red);
  EXPECT_NE(pixelAt(shot, 400, 3), red);
  // The host's own widgets are drawn, not covered: the Help label is dark.
  int darkest = 255;
  for (int x = 30; x < 70; ++x)
    for (int y = 568; y < 584; ++y) darkest = std::min(darkest, pixelAt(shot, x, y).red);
  EXPECT_LT(darkest, 100);
  g_object_unref(shot);
}

TEST_F(ExampleHost, ReleasingWithAnyHandleTwiceThenCreatingAgainWorks) {
  SRun run = runHost({"--recreate", "--screenshot", (fs::temp_directory_path() / "covereditor-recreate.png").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> made = matches(run.out, std::regex("created (0x[0-9a-f]+)"));
  ASSERT_EQ(made.size(), 2u) << run.out;
  EXPECT_NE(made[0], made[1]) << "a new plug for the new editor";
  EXPECT_NE(run.out.find("released"), std::string::npos);
  EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
  EXPECT_TRUE(wxtest::toldNothingOfTheToolkit(run.err));
}

// It ends without releasing the editor whose plug it could not make: the
// library's end goes cleanly all the same.
TEST_F(ExampleHost, AWindowThatCannotTakeThePlugGivesNoEditor) {
  SRun run = runHost({"--parent-window", "0x7ffffffe"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("could not create the cover editor: no window 0x7ffffffe"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("created"), std::string::npos);
}

TEST_F(ExampleHost, ALanguageWithoutItsPackIsToldAndTheEditorShowsEnglish) {
  SRun run = runHost({"--language", "de-DE", "--screenshot", (fs::temp_directory_path() / "covereditor-de.png").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string notice = "No language pack for de-DE is installed: the cover editor shows its English texts.";
  EXPECT_NE(run.err.find("covereditor_host: " + notice), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("event 7 " + notice), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("event 2 Choose Target"), std::string::npos) << run.out;
}

// What a Unix tool says on its command line: the version and the usage on
// stdout, a bad option or value named on stderr with exit 2, before any
// window is made.
TEST_F(ExampleHost, TheCommandLineAnswersOrNamesWhatIsWrong) {
  struct SCase {
    std::vector<std::string> arguments;
    int exitCode;
    std::string out;
    std::string err;
    // A run that started the editor: the toolkit may log before the message.
    bool ranTheEditor = false;
  };
  const SCase cases[] = {
      {{"--version"}, 0, "covereditor_host " COVEREDITOR_HOST_VERSION "\n", ""},
      {{"--help"}, 0, "usage: covereditor_host", ""},
      {{"--bogus"}, 2, "", "covereditor_host: unknown option: --bogus\nusage: covereditor_host"},
      {{"--language"}, 2, "", "covereditor_host: a value is missing after: --language\n"},
      {{"--parent-window", "xyz"}, 2, "", "covereditor_host: not an X11 window id: xyz\n"},
      {{"--parent-window", "0"}, 2, "", "covereditor_host: not an X11 window id: 0\n"},
      {{"--background", "1,2"}, 2, "", "covereditor_host: not a colour R,G,B of 0 to 255 each: 1,2\n"},
      {{"--background", "1,2,x"}, 2, "", "covereditor_host: not a colour R,G,B of 0 to 255 each: 1,2,x\n"},
      {{"--background", "999,0,0"}, 2, "", "covereditor_host: not a colour R,G,B of 0 to 255 each: 999,0,0\n"},
      {{"--background", "0,256,0"}, 2, "", "covereditor_host: not a colour R,G,B of 0 to 255 each: 0,256,0\n"},
      // The editor ran, the picture could not be written: a failure, not a usage error.
      {{"--screenshot", "/nonexistent/x.png"}, 1, "", "covereditor_host: could not write /nonexistent/x.png: ", true},
  };
  for (const SCase& c : cases) {
    const SRun run = runHost(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[0] << ": " << run.err;
    if (c.ranTheEditor)
      EXPECT_NE(run.err.find(c.err), std::string::npos) << c.arguments[0] << ": " << run.err;
    else if (c.err.empty())
      EXPECT_EQ(run.err, "") << c.arguments[0];
    else
      EXPECT_EQ(run.err.compare(0, c.err.size(), c.err), 0) << c.arguments[0] << ": " << run.err;
    if (c.ranTheEditor) continue;
    if (c.out.empty())
      EXPECT_EQ(run.out, "") << c.arguments[0];
    else
      EXPECT_EQ(run.out.compare(0, c.out.size(), c.out), 0) << c.arguments[0] << ": " << run.out;
  }
}

} // namespace
