// The GUI module's start-up in process, on the test display: one start
// whatever the calls, the SVG loader in the image manager, the base skin,
// and the platform clipboard reaching other programs through GTK.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "gtk/GtkTestSupport.h"
#include "trackwright_gui/GuiStartup.h"
#include "veko/containers/CArray.h"
#include "veko/containers/IEnum.h"
#include "veko/gui/image/IImage.h"
#include "veko/gui/imaging/IImageManager.h"
#include "veko/gui/win32/clipboard/GtkClipboard.h"
#include "veko/system/IMultiFormatData.h"
#include "veko/text/IString.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/dataobjects/CMultiFormatDataToDataObject.h"
#include "veko/win32/dataobjects/InProcessClipboard.h"

namespace {

namespace fs = std::filesystem;
using veko::test::gtk::pumpUntil;

// Set only in the environment handed to the spawned child, so a run without it skips the reader
// test.
const char* const ReaderVariable = "TRACKWRIGHT_GUI_CLIPBOARD_READER";

struct SLogLine {
  int32_t level;
  std::string text;
};
// Shared by the tests of this process, because the services record naming captureLog is static. A
// test that counts lines has to clear it first.
std::vector<SLogLine> logged;
void captureLog(int32_t level, const char*, const char* text) { logged.push_back({level, text}); }

void writeFile(const fs::path& path, const std::string& content) {
  // An ofstream does not create folders, so the parents must exist before the file is opened.
  fs::create_directories(path.parent_path());
  std::ofstream(path) << content;
}

// A program folder of the test's own: a base skin and an SVG picture.
const fs::path& programFolder() {
  // The static initialiser runs once per process, so every test that asks gets the same folder.
  static const fs::path folder = [] {
    std::string name = (fs::temp_directory_path() / "trackwright-gui-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the buffer it is given, hence the writable name.data(),
    // and the path copies the result before name goes away.
    fs::path made = ::mkdtemp(name.data());
    writeFile(made / "skins/baseskin/skin.xml", "<skin><color id=\"2\" value=\"#102030\"/></skin>");
    writeFile(made / "pictures/wide.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
              "<rect width=\"100\" height=\"50\" fill=\"#ff0000\"/></svg>");
    return made;
  }();
  return folder;
}

::testing::AssertionResult start() {
  ::testing::AssertionResult display = veko::test::gtk::requireDisplay();
  if (!display) return display;
  // The services record keeps a bare pointer into this string, so the string is static too and is
  // declared before the record that uses it.
  static const std::string folder = programFolder().string() + "/";
  static const TrackwrightGuiServices services{TRACKWRIGHT_GUI_INTERFACE_VERSION, sizeof(TrackwrightGuiServices),
                                               folder.c_str(), &captureLog};
  trackwright::gui::startGui(services);
  return ::testing::AssertionSuccess();
}

veko::P<veko::IURI> fileUri(const fs::path& path) {
  return veko::getPathes()->nativePathToURI(veko::String::fromUTF8(path.string()));
}

// Counts every match instead of stopping at the first, so a loader registered twice shows up as 2.
// Entries that are not strings are passed over.
int extensionCount(const char* extension) {
  int count = 0;
  veko::P<veko::IEnum> all = veko::gui::getImageManager()->getExtensions();
  while (all && all->hasMore()) {
    veko::P<veko::IBase> next = all->next();
    if (auto* text = dynamic_cast<veko::IString*>(next.get()); text && veko::String(text).toStdString() == extension) {
      ++count;
    }
  }
  return count;
}

TEST(GuiStartup, TwoStartsRegisterOneSvgLoaderAndLoadTheBaseSkin) {
  ASSERT_TRUE(start());
  // The second start is the point of the test: the count of 1 below fails if it registers the SVG
  // loader again.
  ASSERT_TRUE(start());
  EXPECT_TRUE(trackwright::gui::isGuiStarted());
  EXPECT_EQ(extensionCount(".svg"), 1);

  veko::P<veko::IURI> picture = fileUri(programFolder() / "pictures/wide.svg");
  veko::P<veko::gui::IImage> image = veko::gui::getImageManager()->loadImage(*picture);
  ASSERT_TRUE(image);
  // The expected 100 by 50 are the width and height attributes of the SVG that programFolder
  // writes.
  EXPECT_EQ(image->getWidth(), 100);
  EXPECT_EQ(image->getHeight(), 50);

  veko::P<veko::gui::IBaseSkinProvider> skin = trackwright::gui::getBaseSkinProvider();
  ASSERT_TRUE(skin);
  // The skin text #102030 means red 0x10, green 0x20, blue 0x30. The provider returns red in the
  // lowest byte, so the same colour reads as 0x302010.
  EXPECT_EQ(skin->getColour(2), 0x302010u) << "read from the program folder's skins/baseskin/skin.xml";

  ASSERT_TRUE(wxTheApp) << "the private wx application exists, without a loop of its own";
  EXPECT_EQ(wxTheApp->GetAppName(), "kettle");
  EXPECT_EQ(wxTheApp->GetVendorName(), "Brindlex");
  trackwright::gui::processIdle();
}

TEST(GuiStartup, AMissingBaseSkinFolderIsAWarning) {
  ASSERT_TRUE(start());
  fs::path empty = programFolder() / "empty";
  fs::create_directories(empty);
  // Cleared after the start and right before the load, so that the start's own lines do not count
  // towards the single line expected.
  logged.clear();
  EXPECT_FALSE(trackwright::gui::loadBaseSkin(empty.string() + "/"));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].level, TRACKWRIGHT_GUI_LOG_WARNING);
  EXPECT_NE(logged[0].text.find(empty.string() + "/skins/baseskin/"), std::string::npos) << logged[0].text;
}

// URL text as the platform's data object carries it.
class CUrlData : public veko::CObject, public virtual veko::IMultiFormatData {
public:
  explicit CUrlData(const char* url) : url(veko::String::fromUTF8(url)) {}
  veko::String getContentType() override { return veko::String::fromLiteral(veko::multiformat::ContentTypeURI); }
  bool hasFormat(const veko::String& format) override { return format.equals(veko::multiformat::FormatString); }
  veko::P<veko::IConstEnum> getFormats() override {
    veko::P<veko::IArray> names = veko::CArray::create();
    names->add(veko::String::fromLiteral(veko::multiformat::FormatString).get());
    return names->getConstEnum();
  }
  veko::P<veko::IBase> getData(const veko::String& format) override {
    // Text is given out for the string format alone; a request for another format gets null.
    return hasFormat(format) ? veko::P<veko::IBase>(url.get()) : nullptr;
  }
  // The text is already in memory, so fetching is the same as getting.
  veko::P<veko::IBase> fetchData(const veko::String& format) override { return getData(format); }

private:
  veko::String url;
};

// The second process: a plain GTK program reading the CLIPBOARD selection.
TEST(ClipboardReader, PrintsTheClipboardText) {
  if (!std::getenv(ReaderVariable)) GTEST_SKIP() << "started by the clipboard test only";
  ASSERT_TRUE(veko::test::gtk::requireDisplay());
  // Runs a main loop until the selection's owner answers, and gives null when there is no text.
  // The result belongs to the caller; g_free also accepts null.
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  // The TEXT: prefix lets the parent find this line among the test framework's own output.
  std::printf("TEXT:%s\n", text ? text : "");
  std::fflush(stdout);
  g_free(text);
}

TEST(GuiStartup, PlatformClipboardTextReachesAnotherProcess) {
  ASSERT_TRUE(start());
  auto data = veko::makeP<CUrlData>("http://example.invalid/clip%20one");
  veko::P<veko::win32::IDataObject> ours = veko::makeP<veko::win32::CMultiFormatDataToDataObject>(data.get());
  veko::win32::setClipboardDataObject(ours.get());
  EXPECT_TRUE(veko::gui::win32::isClipboardOwner()) << "the platform call reached GtkClipboard";
  EXPECT_EQ(veko::win32::getClipboardDataObject().get(), ours.get()) << "ours while we hold the selection";

  // The child starts this same test binary again, with the filter leaving just the reader test to
  // run.
  gchar* argv[] = {const_cast<gchar*>("/proc/self/exe"), const_cast<gchar*>("--gtest_filter=ClipboardReader.*"),
                   nullptr};
  // Changes a copy of the environment, so this process does not get the variable itself;
  // g_strfreev releases the copy after the spawn.
  gchar** env = g_environ_setenv(g_get_environ(), ReaderVariable, "1", TRUE);
  GPid pid = 0;
  gint out = -1;
  GError* error = nullptr;
  // G_SPAWN_DO_NOT_REAP_CHILD leaves the child for the waitpid below; without it GLib would reap
  // the child and its exit status would be lost here.
  ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, argv, env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                                       nullptr, &out, nullptr, &error))
      << (error ? error->message : "");
  g_strfreev(env);
  struct SOutput {
    std::string text;
    bool ended = false;
  } output;
  GIOChannel* channel = g_io_channel_unix_new(out);
  // A blocking read would stall the main loop, which also has to answer the child's request for
  // the selection.
  g_io_channel_set_flags(channel, G_IO_FLAG_NONBLOCK, nullptr);
  // G_IO_HUP wakes the callback when the child closes its end, so the end of the output is noticed
  // even with no data left.
  guint watch = g_io_add_watch(channel, GIOCondition(G_IO_IN | G_IO_HUP),
                               [](GIOChannel* c, GIOCondition, gpointer user) -> gboolean {
                                 char buffer[256];
                                 gsize n = 0;
                                 GIOStatus status = g_io_channel_read_chars(c, buffer, sizeof buffer, &n, nullptr);
                                 auto* output = static_cast<SOutput*>(user);
                                 output->text.append(buffer, n);
                                 output->ended = status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR;
                                 // Returning G_SOURCE_REMOVE already destroys the watch, which is
                                 // why the code below removes it only when the output has not
                                 // ended.
                                 return output->ended ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
                               },
                               &output);
  // We serve the reader's request while we wait.
  // The child's start on a loaded machine takes long.
  bool ended = pumpUntil([&] { return output.ended; }, std::chrono::seconds(60));
  // After a time-out the watch still points at output on this stack frame, so it must go before
  // the function returns.
  if (!ended) g_source_remove(watch);
  int status = 0;
  // WNOHANG keeps each check short, so the main loop goes on running between the checks.
  pumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(60));
  g_io_channel_unref(channel);
  ::close(out);
  // The %20 must arrive still escaped, as it was put in. A search is used because the framework's
  // lines surround the text.
  EXPECT_NE(output.text.find("TEXT:http://example.invalid/clip%20one\n"), std::string::npos) << output.text;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Gives the selection up, which the check below confirms; the worker-thread test later relies on
  // starting without it.
  veko::win32::clearClipboard();
  EXPECT_FALSE(veko::gui::win32::isClipboardOwner());
}

TEST(GuiStartup, ClipboardCallsOfOtherThreadsStayInProcess) {
  ASSERT_TRUE(start());
  auto data = veko::makeP<CUrlData>("http://example.invalid/worker");
  veko::P<veko::win32::IDataObject> ours = veko::makeP<veko::win32::CMultiFormatDataToDataObject>(data.get());
  veko::P<veko::win32::IDataObject> seen;
  std::thread worker([&] {
    veko::win32::setClipboardDataObject(ours.get());
    seen = veko::win32::getClipboardDataObject();
  });
  // The join makes seen readable here without a lock.
  worker.join();
  // The worker gets back the very object it set, although GTK was left out.
  EXPECT_EQ(seen.get(), ours.get());
  EXPECT_FALSE(veko::gui::win32::isClipboardOwner()) << "GTK is only called on the GUI thread";
  // Drops the worker's object so that it does not stay on the clipboard after the test.
  veko::win32::clearClipboard();
}

} // namespace
