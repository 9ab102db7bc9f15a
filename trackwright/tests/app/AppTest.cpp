/*
 * Exercises application startup and shutdown, the exported C functions, the log bridge and the
 * single-instance hand-over. Tests on the App fixture work with the application object that the
 * started library provides, while the last two run without the fixture. Log checks share one
 * pattern: register a LineLog with the global manager or through a proxy handle, cause output,
 * then compare lines of the form level, colon, text. The hand-over test starts a real second
 * process, since one process cannot be its own second instance.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "qmx2/context/IQMXContext.h"
#include "support/TrackwrightTestSupport.h"
#include "trackwright/app/CApp.h"
#include "trackwright/app/CQMXLogManagerProxy.h"
#include "trackwright/app/SingleInstance.h"
#include "veko/log/ILogManager.h"

namespace {

using namespace twtest;

// A log sink that keeps the lines it is given.
class LineLog : public veko::CObject, public virtual veko::ILogManager {
public:
  void setFormat(const veko::String&, const veko::String&) override {}
  void setLevel(veko::LogLevel) override {}
  veko::LogLevel getLevel() override { return veko::LogDebug; }
  // Keeps the level as a number and drops the first string and the time, so an error "one" is
  // stored as "3:one".
  void log(veko::LogLevel level, const veko::String&, const veko::String& text, int64_t) override {
    lines.push_back(std::to_string(level) + ":" + text.toStdString());
  }
  void addLog(const veko::String&, const veko::P<veko::ILog>&) override {}
  void removeLog(const veko::String&, veko::ILog*) override {}
  std::vector<std::string> lines;
};

// Adds nothing to its base; TEST_F takes the suite name from it.
class App : public StartedLibrary {};

TEST_F(App, ContextsListThePluginsInOrderWithTheirMasks) {
  veko::P<trackwright::CApp> app = trackwright::currentApp();
  ASSERT_TRUE(app);
  struct {
    veko::P<qmx2::common::IQMXContext> context;
    const char* const* names;
    int32_t count;
    int64_t mask;
  } cases[] = {{app->getReadContext(), trackwright::ReadPluginNames, 9, 0x7F3E8},
               {app->getWriteContext(), trackwright::WritePluginNames, 8, 0x313C8}};
  for (auto& c : cases) {
    ASSERT_TRUE(c.context);
    EXPECT_EQ(c.mask, c.context->getOptionMask());
    // Must hold before the loop, which uses the same count to index the array of expected names.
    ASSERT_EQ(c.count, c.context->getPluginNameCount());
    // One side is a std::string, so this compares text and not pointers.
    for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(c.names[i], c.context->getPluginNameAt(i).toStdString());
    EXPECT_TRUE(c.context->getLogManager());
  }
  EXPECT_EQ("qmx2_flac", std::string(trackwright::ReadPluginNames[0]));
  EXPECT_EQ("qmx2_dyra", std::string(trackwright::ReadPluginNames[8]));
  EXPECT_EQ("qmx2_ape", std::string(trackwright::WritePluginNames[7]));
  EXPECT_EQ("kvtemp", app->getWriteContext()->getTempSuffix().toStdString());
  EXPECT_TRUE(app->getReadPluginHandler()->isBoxed());
  EXPECT_FALSE(app->getWritePluginHandler()->isBoxed());
  EXPECT_TRUE(app->getLock());
}

TEST_F(App, InitAgainReplacesTheFieldsAndDeInitReleasesThem) {
  veko::P<trackwright::CApp> app = trackwright::currentApp();
  // Holding the old context keeps its address in use, so the different pointer after the second
  // startup proves a new object.
  veko::P<qmx2::common::IQMXContext> first = app->getReadContext();
  EXPECT_EQ(0, TRACKWRIGHT_InitStartup());
  EXPECT_NE(first.get(), app->getReadContext().get());
  app->deInit();
  EXPECT_FALSE(app->getReadContext());
  EXPECT_FALSE(app->getWriteContext());
  EXPECT_FALSE(app->getReadPluginHandler());
  EXPECT_FALSE(app->getWritePluginHandler());
  EXPECT_FALSE(app->getLock());
  EXPECT_FALSE(app->getCrashFiles());
  EXPECT_FALSE(app->getAutoplayController());
}

TEST_F(App, InitWithoutProgramFolderFailsAtErrorLevel) {
  veko::P<trackwright::CApp> app = trackwright::currentApp();
  auto sink = veko::makeP<LineLog>();
  veko::getLogManager()->addLog(veko::String(), veko::P<veko::ILog>(sink.get()));
  // The missing program folder is what makes init fail. deInit then clears the fields the
  // fixture's startup filled, so the null context checked below shows that init set none.
  app->setProgramFolder(nullptr);
  app->deInit();
  EXPECT_EQ(1, app->init());
  // Taken out before the checks, so the global manager does not keep this test's sink.
  veko::getLogManager()->removeLog(veko::String(), sink.get());
  EXPECT_FALSE(app->getReadContext());
  bool found = false;
  // Searches all lines, as init may log others too; the leading 3 shows the message came at error
  // level.
  for (const std::string& line : sink->lines)
    found |= line == "3:CApp::init could not parent folder of main executable file";
  EXPECT_TRUE(found);
}

TEST_F(App, FeatureBytes) {
  uint8_t buffer[30];
  std::memset(buffer, 0xEE, sizeof buffer);
  // One byte less than the 24 needed: the call must write nothing, which the untouched 0xEE in the
  // first byte indicates.
  TRACKWRIGHT_fillFeatures(buffer, 23);
  EXPECT_EQ(0xEE, buffer[0]);
  // With 30 bytes offered exactly 24 are filled, so the byte at index 24 still holds 0xEE.
  TRACKWRIGHT_fillFeatures(buffer, sizeof buffer);
  const uint8_t expected[24] = {24, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0};
  EXPECT_EQ(0, std::memcmp(expected, buffer, 24));
  EXPECT_EQ(0xEE, buffer[24]);
}

TEST_F(App, ExtensionListHandles) {
  TRACKWRIGHT_Handle* list = TRACKWRIGHT_getValidCodecExtensions(TRACKWRIGHT_MEDIA_AUDIO);
  ASSERT_NE(nullptr, list);
  int32_t count = TRACKWRIGHT_getExtensionCount(list);
  // An empty list is accepted. The two lookups that follow sit just outside the valid range 0 to
  // count - 1 and must give null, not fail.
  EXPECT_GE(count, 0);
  EXPECT_EQ(nullptr, TRACKWRIGHT_getExtension(list, -1));
  EXPECT_EQ(nullptr, TRACKWRIGHT_getExtension(list, count));
  TRACKWRIGHT_Handle_Destroy(list);
}

TEST_F(App, WindowShownIsFalseWithoutInternetLibrary) {
  EXPECT_EQ(0, TRACKWRIGHT_OnWindowShown(nullptr));
  EXPECT_EQ(0, TRACKWRIGHT_InitGui(nullptr, nullptr, nullptr, 1, nullptr, nullptr));
  // The doubled backslash is one character in the compared text.
  EXPECT_EQ("\\covereditor", trackwright::currentApp()->getCoverEditorFolder().toStdString());
}

TEST_F(App, ProxyLogManagerReceivesLinesUntilRemoved) {
  auto sink = veko::makeP<LineLog>();
  TRACKWRIGHT_Handle* handle = wrap(sink.get());
  TRACKWRIGHT_AddProxyLogManager(handle);
  veko::getLogManager()->error(veko::String(), veko::String::fromLatin1("one"));
  // The handle is removed but still alive here; "two" must miss the sink because of the removal,
  // not because the object is gone.
  TRACKWRIGHT_RemoveProxyLogManager(handle);
  veko::getLogManager()->error(veko::String(), veko::String::fromLatin1("two"));
  TRACKWRIGHT_Handle_Destroy(handle);
  ASSERT_EQ(1u, sink->lines.size());
  EXPECT_EQ("3:one", sink->lines[0]);
}

TEST(LogBridge, MapsFrameworkLevelsTheOtherWayRound) {
  auto sink = veko::makeP<LineLog>();
  veko::P<veko::ILogManager> manager = veko::getLogManager();
  manager->addLog(veko::String(), veko::P<veko::ILog>(sink.get()));
  // The manager is shared by the whole process, so its level is kept here and put back at the end.
  veko::LogLevel oldLevel = manager->getLevel();
  trackwright::CQMXLogManagerProxy proxy;
  // Lets the lowest lines through; a stricter level left from before could swallow the expected
  // "0:t".
  manager->setLevel(veko::LogDebug);
  const struct {
    int32_t frameworkLevel;
    const char* line;
  } cases[] = {{0, "3:t"}, {1, "2:t"}, {2, "1:t"}, {3, "0:t"}, {7, "1:t"}};
  for (auto& c : cases) {
    sink->lines.clear();
    proxy.logText(c.frameworkLevel, veko::String::fromLatin1("t"));
    ASSERT_EQ(1u, sink->lines.size());
    // The streamed level names the failing case in the message.
    EXPECT_EQ(c.line, sink->lines[0]) << c.frameworkLevel;
  }
  for (int32_t level : {0, 1, 2, 3}) {
    proxy.setLogLevel(level);
    // Setting uses the same reversal and reading undoes it: framework level 1 is stored as 2 and
    // read back as 1.
    EXPECT_EQ(3 - level, manager->getLevel());
    EXPECT_EQ(level, proxy.getLogLevel());
  }
  proxy.setLogLevel(7);
  // An unknown level sets the threshold to 0, unlike an unknown level on a logged line, which
  // becomes 1.
  EXPECT_EQ(0, manager->getLevel());
  sink->lines.clear();
  proxy.logException(0, veko::CError(veko::String::fromLatin1("m"), veko::String::fromLatin1("T")));
  ASSERT_EQ(1u, sink->lines.size());
  // Level 0 maps to 3 again, and message and type are joined into one line.
  EXPECT_EQ("3:Exception: m Type: T", sink->lines[0]);
  manager->setLevel(oldLevel);
  manager->removeLog(veko::String(), sink.get());
}

TEST(HandOver, SecondProcessGets14AndTheFirstOneHandOver) {
  // The process id in the name keeps parallel runs of this test apart, so they do not compete for
  // one lock.
  std::string folder = std::filesystem::temp_directory_path() / ("twhandover-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // Owner-only access, as the XDG specification requires of a runtime directory.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  // Must come before the child starts: this process has to hold the lock already for the peer to
  // be second.
  ASSERT_EQ(0, TRACKWRIGHT_OnBeforeStartup());
  EXPECT_EQ(0, trackwright::getHandOverCount());
  trackwright::setHandOverText("");
  pid_t child = ::fork();
  // If the peer program cannot be started the child exits with 99, which cannot pass for the
  // expected 14.
  if (child == 0) {
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ::execl(TRACKWRIGHT_HANDOVER_PEER, TRACKWRIGHT_HANDOVER_PEER, static_cast<char*>(nullptr));
    ::_exit(99);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  // A child ended by a signal has no exit status to read, so this is settled first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(14, WEXITSTATUS(status));
  // The peer waits for the receiver's answer, so the count is already up.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The sender returns 14 even when its wait for the answer runs out, so the exit status alone
  // does not prove the count; the loop allows up to 30 seconds.
  while (trackwright::getHandOverCount() < 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_EQ(1, trackwright::getHandOverCount());
  // The same process asking again is still the first instance.
  EXPECT_EQ(0, TRACKWRIGHT_OnBeforeStartup());
}

} // namespace
