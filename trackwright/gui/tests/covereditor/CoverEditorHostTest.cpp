// The module's side of the embedded cover editor in process: a GtkSocket
// of the test takes the editor's plug; the host events reach the callback.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ced/app/CApp.h"
#include "ced/embed/CEmbeddedCoverEditor.h"
#include "ced/embed/IEmbeddedWizard.h"
#include "ced/embed/IParentApplication.h"
#include "ced/embed/IParentFrame.h"
#include "ced/format/CFormatsManager.h"
#include "ced/skin/CSkinManager.h"
#include "gtk/GtkTestSupport.h"
#include "trackwright_gui/CoverEditorHost.h"
#include "trackwright_gui/GuiStartup.h"
#include "../shared/OwnProcess.h"
#include "veko/errors/CException.h"

namespace {

namespace fs = std::filesystem;
using veko::test::gtk::pumpUntil;

// One call of the host callback as the test saw it; text stays empty for the codes that carry
// none.
struct SEvent {
  int32_t code;
  std::u16string text;
};
// Global because the callback gets no user data. SetUp empties it, and tests empty it again to
// count only what follows.
std::vector<SEvent> events;

// Texts are pointers valid during the call: copied at once.
int32_t record(int32_t code, intptr_t argument) {
  // Codes 4 and 5 carry no text, so their argument must not be read as a pointer. For the other
  // codes it is taken as zero-ended UTF-16, and a null one gives an empty text.
  bool textual = code != 4 && code != 5;
  events.push_back({code, textual && argument ? std::u16string(reinterpret_cast<const char16_t*>(argument))
                                              : std::u16string()});
  return 17;
}

// What the host glue asked of the wizard.
struct SWizardLog {
  // The calls in the order they came, each as a word and its arguments, such as "newProject 1".
  std::vector<std::string> calls;
  // Neither pointer is owned: the frame is noted in setParentFrame, the application by the wizard
  // maker.
  ced::IParentFrame* frame = nullptr;
  ced::IParentApplication* application = nullptr;
};
// Kept outside the wizard, so that a test can still read the "released" entry after the wizard has
// deleted itself.
SWizardLog wizardLog;

// A wizard that tells its frame what the first page would, and notes the
// rest.
class CScriptedWizard : public ced::IEmbeddedWizard {
public:
  // Registers with the editor here and leaves it in the destructor, so the editor holds no pointer
  // to a wizard that is gone.
  explicit CScriptedWizard(ced::CEmbeddedCoverEditor& editor) : editor(editor) { editor.addWizard(this); }
  ~CScriptedWizard() override { editor.removeWizard(this); }
  bool openProject(const veko::String&) override { return false; }
  // The answer depends on the argument, 0 giving false and anything else true, so a test can check
  // both the way in and the way back.
  bool newProject(int32_t discard) override {
    note("newProject " + std::to_string(discard));
    return discard != 0;
  }
  bool newProjectAsking() override { return false; }
  bool saveProject(const veko::String&, int32_t) override { return false; }
  // The four calls on the frame become the events 1, 2, 3 and 4 in this order. The tests count on
  // exactly four events from a create, so a further call here would break them.
  void setParentFrame(ced::IParentFrame* frame) override {
    wizardLog.frame = frame;
    EXPECT_TRUE(frame->getWindowHandle());
    frame->setFrameTitle(veko::String::fromUTF8("kettle [unnamed]"));
    frame->setPageTitle(veko::String::fromUTF8("Choose Target"));
    frame->setPageDescription(veko::String::fromUTF8("Please choose what you want to design"));
    frame->navigationChanged();
  }
  void close() override {}
  bool gotoNextPage() override { return true; }
  bool gotoPrevPage() override { return false; }
  bool canGotoNextPage() override { return true; }
  bool isLastPage() override { return false; }
  bool isFirstPage() override { return true; }
  // A negative index, unlike any the real wizard gives for its first page, shows that the value
  // comes back with its sign.
  int32_t getCurrentPageIndex() override { return -1; }
  int32_t getTotalPageCount() override { return 4; }
  veko::String getCurrentPageName() override { return veko::String::fromUTF8("ced_target"); }
  // Help goes through the application and not the frame; the host hears it as event 6 with the
  // topic's name.
  void showHelp() override { wizardLog.application->showHelp(veko::String::fromUTF8("ced_target")); }
  bool askSaveChanges() override { return true; }
  // Noted as received, so the entry shows what the host glue made of the numbers before the wizard
  // got them.
  void setBackgroundColor(int32_t r, int32_t g, int32_t b) override { note(colour("background", r, g, b)); }
  void setToolbarBackgroundColor(int32_t r, int32_t g, int32_t b) override { note(colour("toolbar", r, g, b)); }
  void setOptions(int32_t options) override { note("options " + std::to_string(options)); }
  void setShowProjectTools(bool show) override { note(show ? "tools shown" : "tools hidden"); }
  // The entry is written before the delete, and the destructor then takes the wizard off the
  // editor. Nothing may use the wizard after this call.
  void release() override {
    note("released");
    delete this;
  }
  wxWindow* getWindow() override { return nullptr; }

private:
  static void note(const std::string& call) { wizardLog.calls.push_back(call); }
  static std::string colour(const char* what, int32_t r, int32_t g, int32_t b) {
    return std::string(what) + " " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
  }
  ced::CEmbeddedCoverEditor& editor;
};

void logNothing(int32_t, const char*, const char*) {}

// The editor's folders in the program folder the build made, as the
// library's handler gives them.
trackwright::gui::SEditorFolders builtFolders() {
  // The folders are handed over with their closing slash.
  const std::string bin = std::string(TRACKWRIGHT_BIN_DIR) + "/";
  return {bin + "skins/default/", bin + "skins/graphics/", bin + "data/"};
}

// Gives each test a fresh window with an empty socket, while the GUI itself is started once and
// shared by all tests in the process. Tests make the editor themselves, after choosing the
// scripted wizard if they want it.
class CoverEditorHost : public ::testing::Test {
protected:
  // Runs before the first SetUp and so before the GUI starts, which happens only once per process.
  // The process id in the path keeps test runs at the same time out of each other's settings.
  static void SetUpTestSuite() {
    // The program folder with the editor's resources; settings of our own.
    static const std::string data = fs::temp_directory_path() / ("cover-host-" + std::to_string(::getpid()));
    ::setenv("TRACKWRIGHT_HOME", TRACKWRIGHT_BIN_DIR, 1);
    ::setenv("XDG_CONFIG_HOME", (data + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (data + "/data").c_str(), 1);
  }
  void SetUp() override {
    ASSERT_TRUE(veko::test::gtk::requireDisplay());
    // Static because the services hold only a pointer to the folder's characters, which must not
    // go away when SetUp returns.
    static const std::string folder = std::string(TRACKWRIGHT_BIN_DIR) + "/";
    static const TrackwrightGuiServices services{TRACKWRIGHT_GUI_INTERFACE_VERSION, sizeof(TrackwrightGuiServices),
                                                 folder.c_str(), &logNothing};
    // Called for each test, but only the first call in a process starts anything.
    trackwright::gui::startGui(services);
    // Both logs are global and would otherwise still hold what the test before left in them.
    events.clear();
    wizardLog = SWizardLog();
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    socket = gtk_socket_new();
    // Kept for the next editor when one goes.
    g_signal_connect(socket, "plug-removed", G_CALLBACK(+[](GtkSocket*, gpointer) -> gboolean { return TRUE; }),
                     nullptr);
    gtk_container_add(GTK_CONTAINER(window), socket);
    gtk_window_set_default_size(GTK_WINDOW(window), 320, 240);
    gtk_widget_show_all(window);
    // The socket needs an X window before gtk_socket_get_id can name it, and it can only be
    // realized once it sits in a toplevel window.
    gtk_widget_realize(socket);
  }
  // Also runs when SetUp stopped early for want of a display, hence the test for a null window.
  // The editor goes first, while the socket that holds its plug still exists; a test that has
  // released it already loses nothing, as a second release does nothing.
  void TearDown() override {
    trackwright::gui::releaseCoverEditor();
    // The maker is a static setting of the editor class; left in place it would give the next test
    // the scripted wizard as well.
    ced::CEmbeddedCoverEditor::setWizardMaker(nullptr);
    if (window) gtk_widget_destroy(window);
  }
  static void useScriptedWizard() {
    // Has to be called before the editor is made, because the maker runs during the create. The
    // application is noted here since the wizard's constructor is not given it.
    ced::CEmbeddedCoverEditor::setWizardMaker(
        [](ced::CEmbeddedCoverEditor& editor, int32_t, ced::IParentApplication* application, void*, void*) {
          wizardLog.application = application;
          return new CScriptedWizard(editor);
        });
  }
  uint64_t socketId() const { return gtk_socket_get_id(GTK_SOCKET(socket)); }
  uint64_t create() {
    return trackwright::gui::createCoverEditor(socketId(), "en-US", "Software\\Test", builtFolders(), &record);
  }

  GtkWidget* window = nullptr;
  GtkWidget* socket = nullptr;
};

TEST_F(CoverEditorHost, ThePlugIsHiddenAtHundredSquareUntilTheSocketTakesIt) {
  // No events are pumped between this and the checks on the plug, so they see it as the create
  // left it.
  uint64_t id = create();
  auto* plug = static_cast<GtkWidget*>(trackwright::gui::getCoverEditorPlug());
  ASSERT_TRUE(plug);
  EXPECT_EQ(id, gtk_plug_get_id(GTK_PLUG(plug)));
  EXPECT_NE(id, 0u);
  EXPECT_FALSE(gtk_widget_get_mapped(plug)) << "the host places the plug before it shows";
  // The plug is realized but not mapped, so it already has a window whose size can be asked.
  GdkWindow* own = gtk_widget_get_window(plug);
  ASSERT_TRUE(own);
  EXPECT_EQ(gdk_window_get_width(own), 100);
  EXPECT_EQ(gdk_window_get_height(own), 100);
  // The embedding is completed by messages between socket and plug, which only arrive while the
  // loop turns.
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(plug); })) << "shown once embedded";
  EXPECT_TRUE(gtk_plug_get_embedded(GTK_PLUG(plug)));
}

TEST_F(CoverEditorHost, AWindowThatCannotHoldThePlugIsRefused) {
  for (uint64_t bad : {uint64_t(0), uint64_t(0x7ffffffe)}) {
    // A refused window throws instead of giving an id of 0. Even so the editor counts as present
    // afterwards, so a caller has to release it after a failed create too.
    EXPECT_THROW(trackwright::gui::createCoverEditor(bad, "", "", builtFolders(), &record), veko::CError) << bad;
    EXPECT_FALSE(trackwright::gui::getCoverEditorPlug());
    // What was made before the failure stays until the release.
    EXPECT_TRUE(trackwright::gui::hasCoverEditor());
    // Needed before the next round, so that the second id is tried without anything left over from
    // the first.
    trackwright::gui::releaseCoverEditor();
    EXPECT_FALSE(trackwright::gui::hasCoverEditor());
  }
}

// In a process of its own: the editor reads its paper formats once.
class CoverEditorFolders : public CoverEditorHost {
protected:
  void SetUp() override {
    // Comes before the base set-up, which opens the display and starts the GUI.
    OWN_PROCESS_OR_RUN_HERE();
    CoverEditorHost::SetUp();
  }
};

// The editor's skins and data are the folders the host gives, not those of
// the program folder.
TEST_F(CoverEditorFolders, TheEditorReadsItsSkinsAndPaperFormatsWhereTheHostSays) {
  const fs::path given = fs::temp_directory_path() / ("cover-host-folders-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, since the copies below
  // expect no such files.
  fs::remove_all(given);
  const fs::path bin = TRACKWRIGHT_BIN_DIR;
  fs::create_directories(given / "data");
  // The copies get names that differ from those in the program folder, so a path taken from there
  // by mistake fails the comparisons below.
  fs::copy(bin / "skins" / "default", given / "cover skin", fs::copy_options::recursive);
  fs::copy(bin / "skins" / "graphics", given / "graphics skin", fs::copy_options::recursive);
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // editor reads it. The disc lies in the middle of the sheet: 46.5 on the left, 117 wide and 46.5
  // on the right make 210.
  std::ofstream(given / "data" / "formats.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<formats version=\"1\">\n"
         " <format id=\"host.disc-labels\" name=\"Host's disc labels\" media-type=\"label\" default=\"true\">\n"
         "  <sheet orientation=\"Portrait\" wx-format=\"3\" width=\"210\" height=\"297\">\n"
         "   <item type=\"disc\" top-distance=\"21\" left-distance=\"46.5\" width=\"117\" height=\"117\"/>\n"
         "  </sheet>\n </format>\n</formats>\n";
  const trackwright::gui::SEditorFolders folders{(given / "cover skin").string() + "/",
                                                 (given / "graphics skin").string() + "/",
                                                 (given / "data").string() + "/"};
  ASSERT_NE(trackwright::gui::createCoverEditor(socketId(), "en-US", "Software\\Test", folders, &record), 0u);
  veko::P<ced::CApp> app = ced::CApp::getInstance();
  // The folders were given with a closing slash and come back without one, so the expected paths
  // have none.
  EXPECT_EQ(app->getSkinFolder().GetPath().utf8_string(), (given / "cover skin").string());
  EXPECT_EQ(app->getGraphicsSkinFolder().GetPath().utf8_string(), (given / "graphics skin").string());
  EXPECT_EQ(app->getDataFolder().GetPath().utf8_string(), (given / "data").string());
  EXPECT_EQ(ced::CSkinManager::getInstance()->getSkinFolder().utf8_string(), (given / "cover skin").string());
  ced::CFormatsManager* formats = ced::CFormatsManager::getInstance();
  EXPECT_TRUE(formats->findFormat("host.disc-labels")) << "the host's data folder was not read";
  // The other half of the proof: finding the host's format alone would also hold if both folders
  // had been read.
  EXPECT_FALSE(formats->findFormat("system.a4.disc-labels")) << "the program folder's data were read";
  // The editor goes before its folders are deleted, so that it never runs without them.
  trackwright::gui::releaseCoverEditor();
  fs::remove_all(given);
}

TEST_F(CoverEditorHost, ReleasingTwiceAndCreatingAgainKeepsOneWxApplication) {
  // Noted before any editor is made and compared at the end: the application belongs to the
  // start-up, and releasing an editor must leave it alone.
  wxAppConsole* app = wxTheApp;
  ASSERT_TRUE(app);
  uint64_t first = create();
  trackwright::gui::releaseCoverEditor();
  // A release without an editor has to be harmless, as a host may well release twice.
  trackwright::gui::releaseCoverEditor();
  EXPECT_FALSE(trackwright::gui::hasCoverEditor());
  EXPECT_FALSE(trackwright::gui::getCoverEditorPlug());
  uint64_t second = create();
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, first) << "each create makes a new plug";
  EXPECT_EQ(wxTheApp, app);
}

// Each editor shown, resized and drawn in the socket, then released while
// GTK may still hold events for its widgets; the next one made in the same
// process. Under the sanitizers this finds a widget used after its release.
TEST_F(CoverEditorHost, TwentyEditorsMadeShownAndReleasedInTurnInOneProcess) {
  for (int cycle = 0; cycle < 20; ++cycle) {
    // Emptied in each round, so that the count of four below is that of this create alone.
    events.clear();
    const uint64_t id = create();
    ASSERT_NE(id, 0u) << cycle;
    ASSERT_EQ(events.size(), 4u) << cycle << ": the first page's events";
    auto* plug = static_cast<GtkWidget*>(trackwright::gui::getCoverEditorPlug());
    ASSERT_TRUE(plug) << cycle;
    ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(plug); })) << cycle << ": shown once embedded";
    // A new size for the editor to lay out and draw.
    const int width = 320 + 40 * (cycle % 3);
    // The widths go 320, 360, 400 and round again, while each round ends at 300, so every round
    // brings a real change of size. The plug gets the window's full width, because the socket is
    // the window's only child and has no border.
    gtk_window_resize(GTK_WINDOW(window), width, 240);
    ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_allocated_width(plug) == width; })) << cycle;
    gtk_widget_queue_draw(plug);
    using trackwright::gui::callCoverEditor;
    EXPECT_EQ(callCoverEditor(TRACKWRIGHT_GUI_CE_IS_FIRST_PAGE, 0, 0, 0), 1) << cycle;
    // Another page and new colours: more widgets made and laid out.
    callCoverEditor(TRACKWRIGHT_GUI_CE_SET_BACKGROUND_COLOR, 40 * cycle, 90, 200);
    if (callCoverEditor(TRACKWRIGHT_GUI_CE_CAN_GOTO_NEXT_PAGE, 0, 0, 0)) {
      callCoverEditor(TRACKWRIGHT_GUI_CE_GOTO_NEXT_PAGE, 0, 0, 0);
      veko::test::gtk::pumpPending();
    }
    // Released with the resize's and the draw's events still queued.
    gtk_window_resize(GTK_WINDOW(window), 300, 220);
    trackwright::gui::releaseCoverEditor();
    EXPECT_FALSE(trackwright::gui::hasCoverEditor()) << cycle;
    EXPECT_FALSE(trackwright::gui::getCoverEditorPlug()) << cycle;
    // Waits on the socket, as the plug is gone by now. That it takes the new width shows that it
    // outlived the editor and that the queued resize was handled.
    ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_allocated_width(socket) == 300; })) << cycle;
    // wx puts off some deletions to its idle pass, so one is run here to have them happen within
    // the round that caused them.
    trackwright::gui::processIdle();
    veko::test::gtk::pumpPending();
  }
}

TEST_F(CoverEditorHost, TheWizardsFrameTalksThroughTheCallback) {
  // Must come before the create, which is when the wizard is made.
  useScriptedWizard();
  create();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].code, 1);
  EXPECT_EQ(events[0].text, u"kettle [unnamed]");
  EXPECT_EQ(events[1].code, 2);
  EXPECT_EQ(events[1].text, u"Choose Target");
  EXPECT_EQ(events[2].code, 3);
  EXPECT_EQ(events[2].text, u"Please choose what you want to design");
  EXPECT_EQ(events[3].code, 4);
  // What the host glue itself asks of a new wizard, in this order. The mask is written in
  // hexadecimal here but noted in decimal, so it goes through to_string as well.
  EXPECT_EQ(wizardLog.calls, (std::vector<std::string>{"tools shown", "options " + std::to_string(0xE00D27)}));
  // The frame's window handle is the plug itself, not a widget inside it.
  EXPECT_EQ(wizardLog.frame->getWindowHandle(), trackwright::gui::getCoverEditorPlug());

  events.clear();
  // Three ways to the one callback: the frame's close request gives event 5, the host's help
  // operation comes back as event 6 through the wizard, and the application's notice gives event
  // 7.
  wizardLog.frame->requestClose();
  trackwright::gui::callCoverEditor(TRACKWRIGHT_GUI_CE_SHOW_HELP, 0, 0, 0);
  wizardLog.application->showNotice(veko::String::fromUTF8("Notice"));
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].code, 5);
  EXPECT_EQ(events[1].code, 6);
  EXPECT_EQ(events[1].text, u"ced_target");
  EXPECT_EQ(events[2].code, 7);
  EXPECT_EQ(events[2].text, u"Notice");
  EXPECT_FALSE(wizardLog.application->hasDefaultDrive());
}

TEST_F(CoverEditorHost, OperationsReachTheWizardWithTheLowBitsOfEachColour) {
  useScriptedWizard();
  create();
  // Drops the entries the create made, so that the list below holds only the operations called
  // here.
  wizardLog.calls.clear();
  using trackwright::gui::callCoverEditor;
  EXPECT_EQ(callCoverEditor(TRACKWRIGHT_GUI_CE_GET_CURRENT_PAGE_INDEX, 0, 0, 0), -1);
  EXPECT_EQ(callCoverEditor(TRACKWRIGHT_GUI_CE_GET_TOTAL_PAGE_COUNT, 0, 0, 0), 4);
  EXPECT_EQ(callCoverEditor(TRACKWRIGHT_GUI_CE_IS_FIRST_PAGE, 0, 0, 0), 1);
  // The scripted wizard returns whether the discard argument was set, so 0 and then 1 show that
  // argument and answer both get through.
  EXPECT_EQ(callCoverEditor(TRACKWRIGHT_GUI_CE_NEW_PROJECT, 0, 0, 0), 0);
  EXPECT_EQ(callCoverEditor(TRACKWRIGHT_GUI_CE_NEW_PROJECT, 1, 0, 0), 1);
  // Only the low eight bits of each part reach the wizard: 300 is 256 + 44 and gives 44, -1 gives
  // 255, 256 gives 0 and 511 gives 255.
  callCoverEditor(TRACKWRIGHT_GUI_CE_SET_BACKGROUND_COLOR, 300, 0, -1);
  callCoverEditor(TRACKWRIGHT_GUI_CE_SET_TOOLBAR_BACKGROUND_COLOR, 1, 256, 511);
  EXPECT_EQ(wizardLog.calls, (std::vector<std::string>{"newProject 0", "newProject 1", "background 44,0,255",
                                                       "toolbar 1,0,255"}));
  // An unknown operation throws; it does not answer 0, which would look like a no from the wizard.
  EXPECT_THROW(callCoverEditor(99, 0, 0, 0), veko::CError);
  trackwright::gui::releaseCoverEditor();
  // The wizard is gone as soon as the release returns, because none of the editor's code is
  // running at that moment.
  EXPECT_EQ(wizardLog.calls.back(), "released");
  EXPECT_THROW(callCoverEditor(TRACKWRIGHT_GUI_CE_IS_FIRST_PAGE, 0, 0, 0), veko::CError) << "no editor";
}

TEST_F(CoverEditorHost, TheEditorsOwnWizardShowsItsFirstPageWithinTheCreate) {
  // No scripted wizard is set, so this is the editor's real one. Its events are checked without
  // pumping the loop: they have to be sent before the create returns.
  create();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].text, u"kettle [unnamed]");
  EXPECT_EQ(events[1].text, u"Choose Target");
  EXPECT_EQ(events[2].text, u"Please choose what you want to design");
  EXPECT_EQ(events[3].code, 4);
  using trackwright::gui::callCoverEditor;
  // The real wizard counts its pages from 0.
  EXPECT_EQ(callCoverEditor(TRACKWRIGHT_GUI_CE_GET_CURRENT_PAGE_INDEX, 0, 0, 0), 0);
  EXPECT_EQ(callCoverEditor(TRACKWRIGHT_GUI_CE_IS_FIRST_PAGE, 0, 0, 0), 1);
  EXPECT_GT(callCoverEditor(TRACKWRIGHT_GUI_CE_GET_TOTAL_PAGE_COUNT, 0, 0, 0), 1);
  events.clear();
  callCoverEditor(TRACKWRIGHT_GUI_CE_SHOW_HELP, 0, 0, 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, 6);
  EXPECT_EQ(events[0].text, u"ced_target");
  trackwright::gui::releaseCoverEditor();
  EXPECT_FALSE(trackwright::gui::hasCoverEditor());
}

// The host releases the editor from the editor's own callback (its close
// request, say) while the editor's code is still on the stack: the host has
// no editor from then on and hears nothing more, and what the editor made
// goes once that code has returned.
int32_t releasingOnClose(int32_t code, intptr_t argument) {
  // Recorded before the release, so the close request itself is in the list when the test looks.
  record(code, argument);
  // Only the close request releases; the events sent while the editor is being made must not.
  if (code == 5) trackwright::gui::releaseCoverEditor();
  return 0;
}

TEST_F(CoverEditorHost, ReleasedFromItsOwnCallbackItGoesOnceTheCallbackReturned) {
  useScriptedWizard();
  // Made directly and not through create(), which would install the callback that only records.
  ASSERT_NE(trackwright::gui::createCoverEditor(socketId(), "en-US", "Software\\Test", builtFolders(),
                                                &releasingOnClose),
            0u);
  events.clear();
  wizardLog.calls.clear();
  // The callback, and the release in it, run inside this call, so the next lines see the state
  // right after a release from within.
  wizardLog.frame->requestClose();
  EXPECT_FALSE(trackwright::gui::hasCoverEditor());
  EXPECT_FALSE(trackwright::gui::getCoverEditorPlug());
  // The editor's code goes on with its frame after the callback.
  wizardLog.frame->navigationChanged();
  EXPECT_TRUE(wizardLog.calls.empty()) << "the wizard went under its own code";
  // The one event is the close request; the navigation change after the release would have been a
  // second one with code 4.
  ASSERT_EQ(events.size(), 1u) << "nothing after the release reaches the host";
  EXPECT_EQ(events[0].code, 5);
  // The wizard goes in a later turn of the loop, so without pumping it would stay.
  ASSERT_TRUE(pumpUntil([] { return !wizardLog.calls.empty(); })) << "the wizard never went";
  EXPECT_EQ(wizardLog.calls, (std::vector<std::string>{"released"}));
  // A second release finds nothing to release.
  trackwright::gui::releaseCoverEditor();
  EXPECT_EQ(wizardLog.calls.size(), 1u);
}

// Released while one of its dialogs runs (a host's timer, say), the editor
// goes when the dialog has ended and its caller returned, not under them.
TEST_F(CoverEditorHost, ReleasedWhileItsDialogRunsItGoesAfterTheDialog) {
  useScriptedWizard();
  create();
  wizardLog.calls.clear();
  // Shared by the idle callback, the timer and the test; the dialog's pointer is set only while
  // the dialog exists.
  struct SRun {
    std::vector<std::string> seen;
    wxDialog* dialog = nullptr;
  } run;
  // Opened from an idle callback, so that the dialog's own loop runs inside the pumping below, as
  // it would inside a host's loop.
  g_idle_add(+[](gpointer data) -> gboolean {
    auto* state = static_cast<SRun*>(data);
    wxDialog dialog(nullptr, wxID_ANY, "A dialog of the editor");
    state->dialog = &dialog;
    // Set before ShowModal, which does not return until the dialog ends; the timer fires in the
    // dialog's loop and is what ends it.
    g_timeout_add(100, +[](gpointer data) -> gboolean {
      auto* state = static_cast<SRun*>(data);
      trackwright::gui::releaseCoverEditor();
      // Two separate facts: the host has no editor from the moment of the release, while the
      // wizard behind it is still there.
      state->seen.push_back(trackwright::gui::hasCoverEditor() ? "editor" : "no editor");
      state->seen.push_back(wizardLog.calls.empty() ? "wizard kept" : "wizard gone");
      state->dialog->EndModal(wxID_OK);
      return G_SOURCE_REMOVE;
    }, state);
    dialog.ShowModal();
    // Reached after the dialog's loop has ended but still inside the code that opened it, where
    // the wizard must not have gone yet.
    state->seen.push_back(wizardLog.calls.empty() ? "wizard kept after the dialog" : "wizard gone with the dialog");
    state->dialog = nullptr;
    return G_SOURCE_REMOVE;
  }, &run);
  ASSERT_TRUE(pumpUntil([&] { return !wizardLog.calls.empty(); })) << "the wizard never went";
  // The order matters: the first two entries come from the timer while the dialog runs, the third
  // from the dialog's caller after it. Only then may "released" appear.
  EXPECT_EQ(run.seen, (std::vector<std::string>{"no editor", "wizard kept", "wizard kept after the dialog"}));
  EXPECT_EQ(wizardLog.calls, (std::vector<std::string>{"released"}));
}

} // namespace
