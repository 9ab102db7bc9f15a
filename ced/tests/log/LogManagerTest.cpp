/*
 * Checks the log manager against real files: the system information block at the start of a run,
 * appending on the next run, and the move to another file name while log.txt is held by this
 * process or a second one. Tests open a log in a temporary folder and read the file back as lines.
 * A log is held for as long as its manager object lives, so scopes decide when it is free. For the
 * second process the test binary starts itself with a filter and an environment variable, and two
 * pipes tell when the log is held and when to let go.
 */
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ced/log/CLogManager.h"
#include "veko/base/CObject.h"
#include "veko/errors/CException.h"

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Carries the folder to the helper process and is also its switch: without it HolderProcess is
// skipped.
const char* HoldEnv = "CED_TEST_HOLD_LOG_FOLDER";

veko::String v(const std::string& text) { return veko::String::fromUTF8(text); }

// Removes the folder and its content at the end of the scope. Declared before the logs in a test,
// it is destroyed after them.
struct TempFolder {
  TempFolder() {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/ced-log-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempFolder() { fs::remove_all(path); }
  fs::path path;
};

// Reads without newline translation; a file that cannot be opened gives an empty string.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The message parts of the log's lines (what follows "ced: ").
std::vector<std::string> messagesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t at = line.find(" ced:");
    // " ced:" has 5 characters and the blank after it makes 6: in "x ced: abc" the match is at 1
    // and the message starts at 7. A line ending right after the colon would start one past its
    // end, where substr throws, so min() turns it into an empty message. Lines without the mark
    // are kept, so counts and indexes still match the file.
    out.push_back(at == std::string::npos ? "(no component) " + line : line.substr(std::min(line.size(), at + 6)));
  }
  return out;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) out.push_back(line);
  return out;
}

veko::P<ced::CLogManager> openLog(const fs::path& folder) {
  return veko::makeP<ced::CLogManager>(v("Brindlex Dovez-Irerid"), v("2.1.0"), v(folder.string()));
}

TEST(CedLog, SystemInformationBlock) {
  const std::string text = ced::CLogManager::buildSystemInformation(v("Brindlex Dovez-Irerid"), v("2.1.0")).toStdString();
  // regex_match has to cover the whole text. The first memory line alone has two blanks before MB.
  const std::regex shape(
      "Brindlex Dovez-Irerid 2\\.1\\.0\n\n[^\n]+\n\n"
      "Available physical memory: [0-9]+  MB\nTotal physical memory: [0-9]+ MB\n\n"
      "Available virtual memory: [0-9]+ MB\nTotal virtual memory: [0-9]+ MB\n\n");
  EXPECT_TRUE(std::regex_match(text, shape)) << text;
}

TEST(CedLog, WritesTheBlockToLogTxtAndAppendsOnTheNextRun) {
  TempFolder folder;
  const std::string block = ced::CLogManager::buildSystemInformation(v("Brindlex Dovez-Irerid"), v("2.1.0")).toStdString();
  const std::vector<std::string> expected = linesOf(block);
  {
    // The inner scope ends the first run. If this log were still held, the second open below would
    // move to another name instead of appending.
    veko::P<ced::CLogManager> log = openLog(folder.path);
    EXPECT_EQ(fs::path(log->getLogPath().toStdString()), folder.path / "log.txt");
  }
  std::vector<std::string> first = messagesOf(fileText(folder.path / "log.txt"));
  ASSERT_GE(first.size(), expected.size());
  // Memory figures may move between the two readings: compare their labels.
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string want = expected[i].substr(0, expected[i].find(':') + 1);
    EXPECT_EQ(first[i].substr(0, want.size()), want) << i;
  }
  EXPECT_EQ(first[0], "Brindlex Dovez-Irerid 2.1.0");
  EXPECT_EQ(first[1], "");
  EXPECT_EQ(first[3], "");

  { openLog(folder.path); }
  const std::vector<std::string> both = messagesOf(fileText(folder.path / "log.txt"));
  // Twice the lines means the second run added a full block and replaced nothing; its first line
  // sits at index first.size().
  EXPECT_EQ(both.size(), 2 * first.size());
  EXPECT_EQ(both[first.size()], "Brindlex Dovez-Irerid 2.1.0");
  EXPECT_FALSE(fs::exists(folder.path / "log_1.txt"));
}

TEST(CedLog, AHeldLogMovesToARandomName) {
  TempFolder folder;
  // Stays alive to the end of the test, so log.txt is held when the second manager opens in the
  // same folder.
  veko::P<ced::CLogManager> first = openLog(folder.path);
  veko::P<ced::CLogManager> second = openLog(folder.path);
  const std::string name = fs::path(second->getLogPath().toStdString()).filename().string();
  // One to eight upper-case hex digits: the number is not padded with zeros.
  EXPECT_TRUE(std::regex_match(name, std::regex("log_[0-9A-F]{1,8}\\.txt"))) << name;
  // The second log is still open here, so its block must already have reached the file.
  EXPECT_EQ(messagesOf(fileText(folder.path / name)).at(0), "Brindlex Dovez-Irerid 2.1.0");
}

// Run by the test below as a second process: holds the log until its input ends.
TEST(CedLog, HolderProcess) {
  const char* folder = std::getenv(HoldEnv);
  if (!folder) GTEST_SKIP() << "only run as the helper process of AnotherProcessHoldingTheLog";
  veko::P<ced::CLogManager> log = openLog(folder);
  // endl flushes, which matters because output to a pipe is buffered: without it the parent would
  // wait for a line that stays in this process.
  std::cout << "holding " << log->getLogPath().toStdString() << std::endl;
  char c;
  // Blocks until the parent closes its end of the pipe and read returns 0; then the log is
  // released and the process exits.
  while (::read(0, &c, 1) > 0) {
  }
}

TEST(CedLog, AnotherProcessHoldingTheLog) {
  TempFolder folder;
  int toChild[2];
  int fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  // The child must not keep the write end of its own input, or its read would never see the end.
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.push_back(*e);
  environment.push_back(std::string(HoldEnv) + "=" + folder.path.string());
  std::vector<char*> envp;
  // Pointers are taken once the list of strings is complete; a later push_back could move the
  // strings and leave them dangling.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=CedLog.HolderProcess";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
  // The parent then closes the child's ends. With its own copy of fromChild[1] open, a child that
  // died would not show up as end of input.
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);

  // Wait for the child's "holding" line, with a deadline.
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The newline is awaited too, since the path after "holding" may arrive in pieces.
  while (output.find("holding") == std::string::npos || output.find('\n', output.find("holding")) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    ASSERT_GT(left.count(), 0) << "the holder did not start: " << output;
    pollfd wait{fromChild[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check, which decides whether to
    // give up.
    if (::poll(&wait, 1, int(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t got = ::read(fromChild[0], buffer, sizeof buffer);
    ASSERT_GT(got, 0) << "the holder ended early: " << output;
    output.append(buffer, size_t(got));
  }
  // The child must hold log.txt itself and not a fallback name, or the check below would prove
  // nothing.
  EXPECT_NE(output.find((folder.path / "log.txt").string()), std::string::npos) << output;

  {
    veko::P<ced::CLogManager> log = openLog(folder.path);
    const std::string name = fs::path(log->getLogPath().toStdString()).filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex("log_[0-9A-F]{1,8}\\.txt"))) << name;
  }
  ::close(toChild[1]);
  // The wait has to follow the close above, which ends the child's read loop; the other way round
  // both processes would wait for each other.
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(fromChild[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(CedLog, AFolderThatCannotHoldALogThrows) {
  // Folders cannot be created under /proc, whatever rights the user has.
  EXPECT_THROW(openLog("/proc/no-such-folder"), veko::CException);
}

} // namespace
