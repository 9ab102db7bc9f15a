/*
 * Creates browser windows inside a GTK parent and checks them against GTK's allocations, the
 * pixels on screen and the stored settings. The fixture shows a top-level window with a layout in
 * it and wraps the layout as the parent, so the tests only have to create the browser, place it
 * and wait until GTK's loop has caught up. The feature values are checked by a pair of cases: the
 * first starts this same program again with a filter and an environment variable, and the second
 * does its work only when it finds that variable. Both ways use a temporary settings folder, which
 * must exist before the first browser.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>

#include "gtk/GtkTestSupport.h"
#include "html/browser/CWebBrowserWindow.h"
#include "support/LocalServer.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/gui/win32/windows/CWrappedWindow.h"
#include "veko/gui/win32/windows/IWin32CoreWindow.h"
#include "veko/stores/IValueStore.h"
#include "veko/stores/IValueStoreManager.h"
#include "veko/uri/CURI.h"

using veko::P;
using veko::gui::win32::CWrappedWindow;
namespace gt = veko::test::gtk;
namespace fs = std::filesystem;

namespace {

veko::String S(const char* text) { return veko::String(text); }

// The first page starts the web process.
constexpr int32_t StartMs = 60000;

// Settings in a folder of the test's own, never the user's.
class ConfigFolder {
public:
  ConfigFolder() {
    // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/html-hostwindow-XXXXXX";
    root = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  }
  // Everything the test stored goes with the folder, so objects that may still save settings have
  // to be gone by now.
  ~ConfigFolder() {
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root);
  }

private:
  std::string root;
};

// Opens a registry key for reading and writing. The key is given without the scheme:
// "HKEY_LOCAL_MACHINE/SOFTWARE" is opened as "registry:HKEY_LOCAL_MACHINE/SOFTWARE". The tests
// call it again for the same key to see what was saved through another store object.
P<veko::IValueStore> store(const std::string& key) {
  P<veko::IURI> uri = veko::CURI::create(veko::String::fromUTF8("registry:" + key));
  return veko::getValueStoreManager()->createValueStore(*uri, veko::ValueStoreRead | veko::ValueStoreWrite);
}

GtkAllocation allocationOf(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return a;
}

// Gives null when the window's native object is not a core window. The widget comes back as a
// plain pointer without a reference, so it is good only while its window lives.
GtkWidget* handleOf(veko::gui::IWindow* window) {
  P<veko::IBase> native = window->getNativeWindow();
  auto* core = veko::castTo<veko::gui::win32::IWin32CoreWindow>(native.get());
  return core ? core->getHandle() : nullptr;
}

// A top-level GTK window holding a GtkLayout, wrapped as the parent toolkit window.
class HostWindow : public ::testing::Test {
protected:
  void SetUp() override {
    // The last argument 0 keeps a value that was already set outside the test.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    // A fatal failure here leaves SetUp at once and skips the test body, but TearDown still runs;
    // that is why it checks top for null.
    ASSERT_TRUE(gt::requireDisplay());
    top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(top), 480, 360);
    layout = gtk_layout_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(top), layout);
    ASSERT_TRUE(gt::showAndWait(top));
    // adoptRef takes over the reference the new object starts with, so the object goes when parent
    // is cleared.
    parent = P<CWrappedWindow>(new CWrappedWindow(layout), veko::adoptRef);
  }
  // Goes from the inside out: the browser first, then the wrapper of its parent, then the GTK
  // widgets they stand on. The events this leaves behind are run here, while the settings folder
  // still exists, since the members are destroyed only after TearDown.
  void TearDown() override {
    browser = nullptr;
    parent = nullptr;
    if (top) gtk_widget_destroy(top);
    gt::pumpPending();
  }
  // The browser's container and the web view in it have the rectangle.
  ::testing::AssertionResult fills(int x, int y, int width, int height) {
    // GTK hands out sizes from its main loop, not at the call that asks for them, so the rectangle
    // is polled until container and view both have it. Both are compared because the container
    // could move while the view in it keeps its old size.
    GtkWidget* container = handleOf(browser.get());
    GtkWidget* view = dynamic_cast<webbrowser::CWebBrowserWindow*>(browser.get())->getControl();
    auto at = [&] {
      GtkAllocation c = allocationOf(container), v = allocationOf(view);
      int cx = 0, cy = 0;
      // Positions are translated to the layout, since an allocation counts from a GDK window that
      // need not be the layout's.
      gtk_widget_translate_coordinates(container, layout, 0, 0, &cx, &cy);
      // Nothing is stored when the translation fails, and -1 matches none of the rectangles the
      // tests ask for.
      int vx = -1, vy = -1;
      gtk_widget_translate_coordinates(view, layout, 0, 0, &vx, &vy);
      return cx == x && cy == y && c.width == width && c.height == height && vx == x && vy == y &&
             v.width == width && v.height == height;
    };
    if (gt::pumpUntil(at)) return ::testing::AssertionSuccess();
    GtkAllocation c = allocationOf(container), v = allocationOf(view);
    // These are the raw allocation positions, which may differ from the translated ones compared
    // above.
    return ::testing::AssertionFailure() << "container " << c.x << "," << c.y << " " << c.width << "x" << c.height
                                         << ", view " << v.x << "," << v.y << " " << v.width << "x" << v.height;
  }

  // Declared first, so the folder is made before the pointers below and removed after them.
  ConfigFolder config;
  GtkWidget* top = nullptr;
  GtkWidget* layout = nullptr;
  P<CWrappedWindow> parent;
  P<webbrowser::IWebBrowserWindow> browser;
};

TEST_F(HostWindow, IsAToolkitWindowInItsParentThatFitsTheViewToItsRectangle) {
  browser = webbrowser::createWebBrowserWindow(parent.get());
  ASSERT_TRUE(browser);
  EXPECT_TRUE(veko::castTo<veko::gui::IWindow>(static_cast<veko::IBase*>(browser.get())));
  GtkWidget* container = handleOf(browser.get());
  ASSERT_TRUE(container);
  EXPECT_EQ(gtk_widget_get_parent(container), layout);
  veko::CColor background;
  ASSERT_TRUE(browser->getBackgroundColor(background));
  EXPECT_EQ(background.getValue(), 255u);

  browser->setPosition(veko::gui::SPoint{10, 20});
  browser->setSize(veko::gui::SSize{300, 200});
  // Position and size were set by separate calls; the wait checks that both arrived, in the
  // container and in the view.
  EXPECT_TRUE(fills(10, 20, 300, 200));
  // The client rectangle starts at 0,0 wherever the window lies, so the position 10,20 does not
  // show in it.
  EXPECT_EQ(browser->getClientRect(), (veko::CRect{0, 0, 300, 200}));
  browser->setSizeHint(veko::gui::SSizeHint{250, 150, true, true});
  // placeAt is given only a position and takes the size from the hint: the window goes from
  // 300x200 at 10,20 to 250x150 at 30,40. The rectangle read back below holds width and height,
  // not the right and bottom edges.
  browser->placeAt(veko::gui::SPoint{30, 40});
  EXPECT_TRUE(fills(30, 40, 250, 150));
  EXPECT_EQ(browser->getRect(), (veko::CRect{30, 40, 250, 150}));
}

TEST_F(HostWindow, ShowsAPageOfALocalServer) {
  html::test::LocalServer server;
  ASSERT_TRUE(server.running());
  server.page("green.html",
              "<html><head><title>Green</title></head><body style='margin:0;background:#00ff00'>"
              "<h1 style='color:#000080'>Hosted page</h1></body></html>");
  browser = webbrowser::createWebBrowserWindow(parent.get());
  // Has to be set before the navigation below, which blocks until the page is loaded or the time
  // is up.
  browser->setWaitTimeout(StartMs);
  browser->setPosition(veko::gui::SPoint{40, 30});
  browser->setSize(veko::gui::SSize{400, 300});
  browser->navigateAndWait(*veko::CURI::create(veko::String::fromUTF8(server.url("/green.html"))), veko::String());
  ASSERT_TRUE(fills(40, 30, 400, 300));
  GdkWindow* window = gtk_widget_get_window(top);
  // The page is drawn once a frame of it reached the window.
  auto pixel = [&](int x, int y) {
    // Reads one pixel of the top-level window. No picture counts as black, which is not the green
    // waited for, so polling goes on.
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, x, y, 1, 1);
    if (!shot) return 0u;
    const guchar* p = gdk_pixbuf_get_pixels(shot);
    // Packs the bytes as 0xRRGGBB, so pure green is 0x00ff00.
    unsigned rgb = unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
    g_object_unref(shot);
    return rgb;
  };
  EXPECT_TRUE(gt::pumpUntil([&] {
    // Asks for a new frame at each poll, so the loop has something to draw even when nothing else
    // changed.
    gtk_widget_queue_draw(top);
    return pixel(430, 320) == 0x00ff00u;
  })) << std::hex << pixel(430, 320);
  // The view covers x 40 to 439 and y 30 to 329. The point 430,320 lies just inside its lower
  // right corner, clear of the heading; 20,20 and 450,340 lie outside, so green there would mean
  // the page spills over its rectangle.
  EXPECT_NE(pixel(20, 20), 0x00ff00u);
  EXPECT_NE(pixel(450, 340), 0x00ff00u);
  EXPECT_TRUE(gt::saveScreenshot(window, "html_hostwindow_page"));
}

TEST_F(HostWindow, AParentWithoutACoreWindowOfOursIsACastError) {
  struct CForeignWindow : CWrappedWindow {
    using CWrappedWindow::CWrappedWindow;
    // The native object exists but is a plain CObject, so the cast to a core window fails on its
    // type.
    veko::PC<veko::IBase> getNativeWindowConst() const override { return foreign; }
    P<veko::IBase> foreign = veko::makeP<veko::CObject>();
  };
  P<CForeignWindow> foreign(new CForeignWindow(layout), veko::adoptRef);
  P<CWrappedWindow> unlinked(new CWrappedWindow(layout), veko::adoptRef);
  unlinked->destroyCoreWindow();
  // Three ways to have no core window: a native object of another type, a wrapper whose core
  // window was destroyed, and no parent at all. Each must throw before a container is added to the
  // layout.
  veko::gui::IWindow* const parents[] = {foreign.get(), unlinked.get(), nullptr};
  for (veko::gui::IWindow* p : parents) {
    EXPECT_THROW(webbrowser::createWebBrowserWindow(p), veko::CCastError);
  }
  // Nothing was left in the layout.
  GList* children = gtk_container_get_children(GTK_CONTAINER(layout));
  EXPECT_EQ(g_list_length(children), 0u);
  // Frees the list only; the children belong to the container.
  g_list_free(children);
}

const char* const FeaturesChild = "HTML_HOSTWINDOW_FEATURES_CHILD";

// The feature values of the running program, with the emulation number from
// the installed version. The number is the process's from its first
// creation on: the case runs in a process of its own, whatever ran before.
TEST(HostWindowFeatures, AreWrittenUnderTheProgramsNameAtEveryCreation) {
  // The child resolves /proc/self/exe to this same program file. The filter picks the child suite
  // alone, so this case does not start itself again.
  gchar* argv[] = {const_cast<gchar*>("/proc/self/exe"), const_cast<gchar*>("--gtest_filter=HostWindowFeaturesChild.*"),
                   nullptr};
  // The variable goes into a copy of the environment, so this process never has it and its own run
  // of the child case is skipped.
  gchar** env = g_environ_setenv(g_get_environ(), FeaturesChild, "1", TRUE);
  gchar* out = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const bool spawned =
      g_spawn_sync(nullptr, argv, env, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, &out, nullptr, &status, &error);
  g_strfreev(env);
  ASSERT_TRUE(spawned) << (error ? error->message : "");
  std::string output = out ? out : "";
  g_free(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // Exit status 0 is not proof enough, since a skipped case exits with 0 too. The OK line shows
  // that the case really ran; it holds the case's name, so a rename must be made here and in the
  // filter as well.
  EXPECT_NE(output.find("[       OK ] HostWindowFeaturesChild.AreWrittenUnderTheProgramsNameAtEveryCreation"),
            std::string::npos)
      << output;
}

TEST(HostWindowFeaturesChild, AreWrittenUnderTheProgramsNameAtEveryCreation) {
  if (!std::getenv(FeaturesChild)) GTEST_SKIP() << "run by HostWindowFeatures in a process of its own";
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  ASSERT_TRUE(gt::requireDisplay());
  ConfigFolder config;
  // The values are stored under the bare file name of the running program: a program at
  // /build/bin/tests has the value name "tests".
  const veko::String program = veko::String::fromUTF8(fs::read_symlink("/proc/self/exe").filename().string());
  const std::string features = "HKEY_CURRENT_USER/SOFTWARE/Microsoft/Internet Explorer/Main/FeatureControl/";
  P<veko::IValueStore> installed = store("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Internet Explorer");
  installed->setString(S("Version"), S("9.0.8112.16421"));
  // Saved before the first creation, which reads the version through a store of its own.
  installed->save();
  P<veko::IValueStore> gpu = store(features + "FEATURE_GPU_RENDERING");
  // Two entries under one key: the program's own must be gone after a creation, the other
  // program's must stay.
  gpu->setInt(program, 1);
  gpu->setInt(S("other.exe"), 1);
  gpu->save();

  GtkWidget* fixed = gtk_fixed_new();
  // A new widget has a floating reference. Sinking it makes it the test's own, as no container
  // takes this widget; it is given back at the end.
  g_object_ref_sink(fixed);
  P<CWrappedWindow> parent(new CWrappedWindow(fixed), veko::adoptRef);
  auto expectValues = [&](int32_t emulation) {
    const std::pair<const char*, int32_t> cases[] = {{"FEATURE_MAXCONNECTIONSPERSERVER", 10},
                                                     {"FEATURE_MAXCONNECTIONSPER1_0SERVER", 10},
                                                     {"FEATURE_CrossDomain_Fix_KB867801", 1},
                                                     {"FEATURE_Cross_Domain_Redirect_Mitigation", 1},
                                                     {"FEATURE_SCRIPTURL_MITIGATION", 1},
                                                     {"FEATURE_BROWSER_EMULATION", emulation}};
    for (auto [key, value] : cases) {
      bool found = false;
      // The default -7 is none of the expected values, so a missing value cannot pass for a
      // written one.
      EXPECT_EQ(store(features + key)->getInt(program, -7, &found), value) << key;
      EXPECT_TRUE(found) << key;
    }
    P<veko::IValueStore> after = store(features + "FEATURE_GPU_RENDERING");
    EXPECT_FALSE(after->hasValue(program));
    EXPECT_TRUE(after->hasValue(S("other.exe")));
  };
  P<webbrowser::IWebBrowserWindow> first = webbrowser::createWebBrowserWindow(parent.get());
  // Version 9.0.8112.16421 leads to the emulation number 9999.
  expectValues(9999);

  // Read once: a newer version later changes nothing, the values are written again.
  installed->setString(S("svcVersion"), S("11.0.9600.16428"));
  installed->save();
  // Spoils two values, so the next creation has to remove the one and write the other again;
  // without this the check below would pass on what the first creation left. The number must still
  // be 9999 although svcVersion now says 11.
  gpu->setInt(program, 1);
  gpu->save();
  P<veko::IValueStore> emulation = store(features + "FEATURE_BROWSER_EMULATION");
  emulation->setInt(program, 0);
  emulation->save();
  P<webbrowser::IWebBrowserWindow> second = webbrowser::createWebBrowserWindow(parent.get());
  expectValues(9999);
  first = nullptr;
  second = nullptr;
  parent = nullptr;
  g_object_unref(fixed);
  gt::pumpPending();
}

} // namespace
