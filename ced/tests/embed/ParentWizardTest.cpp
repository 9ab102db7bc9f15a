// The wizard inside a host's GTK window: the wx windows that stand for the
// host's widgets, the panels that follow its size, and what the host hears.

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <wx/app.h>
#include <wx/nativewin.h>
#include <wx/toolbar.h>

#include "ced/app/CApp.h"
#include "ced/content/CContent.h"
#include "ced/content/IContentSource.h"
#include "ced/design/CEditorPanel.h"
#include "ced/disc/DiscInterfaces.h"
#include "ced/document/CProject.h"
#include "ced/embed/CEmbeddedCoverEditor.h"
#include "ced/embed/CEmbeddedWizard.h"
#include "ced/embed/CParentWizard.h"
#include "ced/embed/IParentApplication.h"
#include "ced/embed/IParentFrame.h"
#include "ced/format/CFormatsManager.h"
#include "ced/format/CSheetFormat.h"
#include "ced/format/CSheetItemFormat.h"
#include "ced/format/ItemTypes.h"
#include "ced/wizard/core/CWhatNextPanel.h"
#include "ced/wizard/widgets/CPrettyMenu.h"
#include "ced/skin/CSkinManager.h"
#include "ced/wizard/core/WizardResources.h"
#include "ced/wizard/widgets/CSelectDriveDialog.h"
#include "graphics/components/editor/CEditor.h"
#include "support/WalkFormats.h"
#include "support/WxScreenshot.h"
#include "support/WxTestSupport.h"
#include "veko/base/CObject.h"
#include "wxutil/ModalRuns.h"

namespace {

// What the host heard, in order.
std::vector<std::string> heard;

// Turns notifications to the host's frame into lines of heard, so a test compares their text,
// number and order in one go.
class CHostFrame : public ced::IParentFrame {
public:
  explicit CHostFrame(GtkWidget* widget) : widget(widget) {}
  void* getWindowHandle() override { return widget; }
  void setFrameTitle(const veko::String& title) override { heard.push_back("frame " + title.toStdString()); }
  void setPageTitle(const veko::String& title) override { heard.push_back("page " + title.toStdString()); }
  void setPageDescription(const veko::String& text) override { heard.push_back("description " + text.toStdString()); }
  void navigationChanged() override { heard.push_back("navigation"); }
  void requestClose() override { heard.push_back("close"); }
  // The frames live on the tests' stacks, so releasing one must not delete it.
  void release() override {}
  // The two run events differ in wording: a single message box gives "modal run 1" at its start
  // and "modal runs left 0" at its end.
  void modalRunBegins(int32_t runs) override { heard.push_back("modal run " + std::to_string(runs)); }
  void modalRunEnds(int32_t runs) override { heard.push_back("modal runs left " + std::to_string(runs)); }
  GtkWidget* widget;
};

class CHostApplication : public ced::IParentApplication {
public:
  void showHelp(const veko::String& topic) override { heard.push_back("help " + topic.toStdString()); }
  bool hasDefaultDrive() override { return defaultDrive; }
  // The question is logged, since a test checks that it is asked; the empty path it gets back then
  // leads to no disc.
  veko::String getDefaultDrivePath() override {
    heard.push_back("drive path");
    return veko::String::emptyUTF8();
  }
  void setProjectFileName(const veko::String& file) override { heard.push_back("file [" + file.toStdString() + "]"); }
  void setModified(bool modified) override { heard.push_back(modified ? "modified" : "unmodified"); }
  void showNotice(const veko::String& text) override { heard.push_back("notice " + text.toStdString()); }
  bool defaultDrive = false;
};

// Answers with the queued answers and counts what it was asked.
class CAnswers : public veko::CObject, public ced::IMessageBoxProvider {
public:
  // Answers are used up from the front. An empty queue gives wxID_OK, so a test that queues
  // nothing behaves like a user who confirms every message.
  int showMessageBox(wxWindow*, const wxString& message, const wxString&, long) override {
    asked.push_back(message.utf8_string());
    if (answers.empty()) return wxID_OK;
    int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  std::vector<std::string> asked;
  std::vector<int> answers;
};

// Turns the GTK and wx event handling by hand until the condition holds. The condition is tested
// before the clock, so one that already holds returns true without pumping; after 30 seconds the
// result is false, and the caller must check it.
bool pumpUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // FALSE keeps this from blocking when no event is pending, as the deadline would otherwise not
    // be looked at.
    g_main_context_iteration(nullptr, FALSE);
    if (wxTheApp) wxTheApp->ProcessIdle();
  }
  return true;
}

class ParentWizard : public ::testing::Test {
protected:
  // The order matters: the config and data folders must point into the temporary directory before
  // init() runs, and a provider must be set by then, so that a message during init() is answered
  // with wxID_OK instead of waiting for a user.
  static void SetUpTestSuite() {
    wxTheApp->SetAppName("kettle");
    ced::loadWizardResources(CED_WIZARD_XRC_FILE);
    // Settings of the test's own: a new project reads its defaults there.
    char pattern[] = "/tmp/ced-parent-wizard-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array.
    const std::string root = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    veko::P<ced::CApp> app = ced::CApp::getInstance();
    app->setUserDataFolder(wxFileName::DirName(wxString::FromUTF8(root + "/data")));
    veko::P<CAnswers> quiet = veko::makeP<CAnswers>();
    app->setMessageBoxProvider(quiet.get());
    app->init();
    app->setMessageBoxProvider(nullptr);
  }
  ParentWizard() {
    heard.clear();
    ced::CApp::getInstance()->setMessageBoxProvider(answers.get());
    top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(top), 640, 480);
  }
  ~ParentWizard() override {
    ced::CApp::getInstance()->setMessageBoxProvider(nullptr);
    // The test body's locals are gone by now, so a wizard on the stack has let go of this window
    // before it is destroyed.
    gtk_widget_destroy(top);
  }
  // Shows the host's window and waits for its size.
  void show() {
    gtk_widget_show_all(top);
    // GTK allocates sizes only while events are pumped, so the width is waited for. A failed
    // ASSERT here leaves only show(), not the test that called it.
    ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_allocated_width(top) >= 640; }));
  }

  // Shows the host's window holding a socket and returns a plug of this
  // program embedded in it.
  GtkWidget* showWithPlug() {
    GtkWidget* socket = gtk_socket_new();
    gtk_container_add(GTK_CONTAINER(top), socket);
    show();
    // The socket must sit in a top-level window before its id can be asked for, hence the window
    // is packed and shown first.
    GtkWidget* plug = gtk_plug_new(gtk_socket_get_id(GTK_SOCKET(socket)));
    gtk_widget_show(plug);
    // An EXPECT, since an ASSERT cannot return from a function with a result; callers look at
    // HasFailure() afterwards.
    EXPECT_TRUE(pumpUntil([&] { return gtk_plug_get_embedded(GTK_PLUG(plug)); }));
    return plug;
  }

  // Shows the host's window with the wizard in it, past its target page
  // with the walk's disc ticked.
  void walkPastTheTargetPage(ced::CParentWizard& wizard, CHostFrame& frame) {
    show();
    cedtest::useWalkDisc(*wizard.getProject());
    // The target page shows the ticked disc when it is entered.
    wizard.setParentFrame(&frame);
    wizard.getProject()->setTargetsChanged(true);
    // On refusal the first message shown to the user becomes the failure text. Callers wrap this
    // helper in ASSERT_NO_FATAL_FAILURE, as the ASSERT stops only the helper.
    ASSERT_TRUE(wizard.gotoNextPage()) << (answers->asked.empty() ? "" : answers->asked[0]);
  }

  veko::P<CAnswers> answers = veko::makeP<CAnswers>();
  CHostApplication host;
  GtkWidget* top = nullptr;
};

TEST_F(ParentWizard, AHostWindowAtTheTopIsWrappedByTheEditorFrameItself) {
  show();
  CHostFrame frame(top);
  ced::CParentWizard wizard(&host, 1);
  wizard.setParentFrame(&frame);
  // With the host's widget itself top-level there is nothing between it and the editor frame, so
  // one window with id 9999 is both host window and frame window.
  ASSERT_EQ(wizard.getWindowChain().size(), 1u);
  EXPECT_EQ(wizard.getWindowChain()[0]->GetId(), 9999);
  EXPECT_EQ(wizard.getHostWindow(), wizard.getFrameWindow());
  EXPECT_EQ(ced::CApp::getInstance()->getMainWindow(), wizard.getFrameWindow());
  // Attaching tells the host the frame title first, then the page's title and description, and the
  // navigation change last.
  EXPECT_EQ(heard, (std::vector<std::string>{"frame kettle [unnamed]", "page Choose Target",
                                             "description Please choose what you want to design", "navigation"}));
  EXPECT_EQ(wizard.getCurrentPageIndex(), 0);
  EXPECT_EQ(wizard.getCurrentPageName(), "ced_target");
  EXPECT_TRUE(wxtest::saveScreenshot(wizard.getFrameWindow(), "ced_parent_wizard"));
}

TEST_F(ParentWizard, WidgetsBelowTheTopGetWrappersNumberedFromTheHostsWindow) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* frameWidget = gtk_frame_new(nullptr);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_set_vexpand(area, TRUE);
  gtk_container_add(GTK_CONTAINER(top), box);
  gtk_box_pack_start(GTK_BOX(box), frameWidget, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(frameWidget), area);
  show();
  CHostFrame frame(area);
  auto* wizard = new ced::CParentWizard(&host, 1);
  wizard->setParentFrame(&frame);
  std::vector<int> ids;
  for (wxWindow* window : wizard->getWindowChain()) ids.push_back(window->GetId());
  // The chain runs from the host's widget outwards: the drawing area gets 9999, the GTK frame
  // 10000, the box 10001, and the top-level window 9999 again, as the editor frame. An id alone
  // thus does not tell host window and editor frame apart.
  EXPECT_EQ(ids, (std::vector<int>{9999, 10000, 10001, 9999}));
  EXPECT_EQ(wizard->getHostWindow(), wizard->getWindowChain()[0]);
  EXPECT_EQ(wizard->getHostWindow()->GetParent(), wizard->getWindowChain()[1]);
  EXPECT_EQ(wizard->getWindowChain()[2]->GetParent(), wizard->getFrameWindow());
  delete wizard;
  // The host's widgets outlive the wizard that stood on them.
  EXPECT_TRUE(GTK_IS_WIDGET(area));
  EXPECT_TRUE(gtk_widget_get_realized(area));
  EXPECT_EQ(ced::CApp::getInstance()->getMainWindow(), nullptr);
}

TEST_F(ParentWizard, APlugInASocketOfThisProgramEndsTheChain) {
  GtkWidget* plug = showWithPlug();
  ASSERT_FALSE(HasFailure());
  CHostFrame frame(plug);
  {
    // The inner block ends the wizard while the plug it is attached to still exists.
    ced::CParentWizard wizard(&host, 1);
    wizard.setParentFrame(&frame);
    // The socket is the plug's parent here, yet the host's window is not ours.
    ASSERT_EQ(wizard.getWindowChain().size(), 1u);
    EXPECT_EQ(wizard.getFrameWindow()->GetId(), 9999);
  }
  gtk_widget_destroy(plug);
}

// wx ties a top-level window to the frame clock of its GTK window and does
// not let go when it is deleted. In a plug of this program that clock is the
// host window's and outlives the editor frame: a handler of the frame left
// on it is called at the host's next layout, after the frame is gone.
TEST_F(ParentWizard, AFrameInAPlugOfThisProgramLeavesNothingOnTheHostsFrameClock) {
  GtkWidget* plug = showWithPlug();
  ASSERT_FALSE(HasFailure());
  CHostFrame frame(plug);
  std::vector<GdkFrameClock*> clocks;
  void* frameWindow = nullptr;
  {
    ced::CParentWizard wizard(&host, 1);
    wizard.setParentFrame(&frame);
    // Signal handlers are matched by raw address, and a cast to another base class could shift it,
    // so the pointer is taken as wxWindow first. It is saved while the frame lives and never
    // dereferenced later.
    frameWindow = static_cast<wxWindow*>(wizard.getFrameWindow());
    // Widgets have a frame clock only once they are realised, so the frame has to be on the screen
    // before the clocks are collected.
    ASSERT_TRUE(pumpUntil([&] { return wizard.getFrameWindow()->IsShownOnScreen(); }));
    for (GtkWidget* widget : {top, plug, wizard.getFrameWindow()->GetHandle()}) {
      // The three widgets may share a clock, so each distinct one is kept once. The added
      // reference keeps it valid after the wizard is gone and is matched by one unref at the end.
      GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
      if (clock && std::find(clocks.begin(), clocks.end(), clock) == clocks.end())
        clocks.push_back(static_cast<GdkFrameClock*>(g_object_ref(clock)));
    }
  }
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(clocks.empty());
  // Only the address is compared: the frame is gone.
  for (GdkFrameClock* clock : clocks)
    EXPECT_EQ(g_signal_handler_find(clock, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, frameWindow), 0u);
  // The host's next layout runs.
  GdkFrameClock* hosts = gtk_widget_get_frame_clock(top);
  ASSERT_TRUE(hosts);
  bool laidOut = false;
  gulong handler = g_signal_connect(hosts, "layout", G_CALLBACK(+[](GdkFrameClock*, gpointer flag) {
                                      *static_cast<bool*>(flag) = true;
                                    }),
                                    &laidOut);
  gtk_widget_queue_resize(top);
  gdk_frame_clock_request_phase(hosts, GDK_FRAME_CLOCK_PHASE_LAYOUT);
  EXPECT_TRUE(pumpUntil([&] { return laidOut; }));
  // The clock lives on with the window, while laidOut is a local, so the handler must go before
  // the test returns.
  g_signal_handler_disconnect(hosts, handler);
  for (GdkFrameClock* clock : clocks) g_object_unref(clock);
  gtk_widget_destroy(plug);
}

TEST_F(ParentWizard, TheProjectToolsGetTheirRoomOnTheFirstPage) {
  show();
  CHostFrame frame(top);
  ced::CParentWizard wizard(&host, 0);
  wizard.setParentFrame(&frame);
  ASSERT_TRUE(wizard.getToolBar());
  EXPECT_EQ(wizard.getToolBar()->GetToolsCount(), 4u) << "new, open, save and a separator";
  // A bar measured while still empty could have the right count and yet no height, so the size is
  // checked too.
  EXPECT_GE(wizard.getToolBar()->GetSize().y, 16) << "laid out after its tools came";
}

TEST_F(ParentWizard, ThePanelsFollowTheHostWindowsSize) {
  show();
  CHostFrame frame(top);
  ced::CParentWizard wizard(&host, 1);
  wizard.setParentFrame(&frame);
  // The size is right as soon as the wizard is attached, without pumping; the later resize arrives
  // only through events and has to be waited for.
  EXPECT_EQ(wizard.getInnerPanel()->GetSize(), wxSize(640, 480));
  gtk_window_resize(GTK_WINDOW(top), 500, 360);
  ASSERT_TRUE(pumpUntil([&] { return wizard.getOuterPanel()->GetSize() == wxSize(500, 360); }))
      << wizard.getOuterPanel()->GetSize().x << "x" << wizard.getOuterPanel()->GetSize().y;
  EXPECT_EQ(wizard.getInnerPanel()->GetSize(), wxSize(500, 360));
}

TEST_F(ParentWizard, TheFrameTitleShowsAnUnnamedModifiedProjectAndTheHostHearsEveryChange) {
  show();
  CHostFrame frame(top);
  ced::CParentWizard wizard(&host, 1);
  wizard.setParentFrame(&frame);
  heard.clear();
  wizard.setModified(true);
  wizard.setModified(true);
  // The second call changes nothing, so the frame title is not sent again, but the host still
  // hears "modified" each time.
  EXPECT_EQ(heard, (std::vector<std::string>{"frame kettle [unnamed *]", "modified", "modified"}));
}

TEST_F(ParentWizard, ADefaultDriveWithoutAPathGivesNoDiscAndAsksNothing) {
  host.defaultDrive = true;
  ced::CParentWizard wizard(&host, 1);
  EXPECT_FALSE(wizard.getDisc());
  // The host is asked for the path once, and the empty answer ends the search without a message
  // box.
  EXPECT_EQ(heard, std::vector<std::string>{"drive path"});
  EXPECT_TRUE(answers->asked.empty());
}

// A drive without a disc, or none at all.
class CEmptyDrive : public veko::CObject, public virtual ced::IDrive {
public:
  veko::P<ced::IDisc> openDisc() override { return nullptr; }
  wxString getPath() override { return "/dev/sr0"; }
  wxString getId() override { return "/dev/sr0"; }
  wxString getDisplayName() override { return "Drive /dev/sr0"; }
};

class CDrives : public veko::CObject, public virtual ced::IDiscAccess {
public:
  int getDriveCount() override { return static_cast<int>(drives.size()); }
  veko::P<ced::IDrive> getDrive(int index) override { return drives.at(size_t(index)); }
  veko::P<ced::IDrive> findDrive(const wxString&) override { return nullptr; }
  void closeDiscs() override {}
  std::vector<veko::P<ced::IDrive>> drives;
};

class CDriveAskingWizard : public ced::CParentWizard {
public:
  using ced::CParentWizard::CParentWizard;
  // Keeps the tests away from the machine's real drives: the wizard sees just the ones a test puts
  // into access.
  ced::IDiscAccess* getDiscAccess() override { return &access; }
  CDrives access;
};

TEST_F(ParentWizard, WithoutADefaultDriveTheUserPicksOneInTheDriveDialog) {
  host.defaultDrive = false;
  CDriveAskingWizard wizard(&host, 1);
  wizard.access.drives.push_back(veko::makeP<CEmptyDrive>());
  for (int button : {wxID_OK, wxID_CANCEL}) {
    bool shown = false;
    // The hook is set before getDisc(), because that call does not return until the dialog has
    // been closed.
    wxtest::whenModal<ced::CSelectDriveDialog>([&shown, button](ced::CSelectDriveDialog* dialog) {
      shown = true;
      dialog->EndModal(button);
    });
    // The chosen drive holds no disc: the user gives up when asked for one.
    answers->answers = {wxID_CANCEL};
    // With OK, the chosen drive returns no disc, the user is asked to insert one, and the queued
    // Cancel ends it. With Cancel, the dialog itself ends it and the queued answer stays unused,
    // so the two rounds leave one message in all.
    EXPECT_FALSE(wizard.getDisc()) << button;
    EXPECT_TRUE(shown) << button;
  }
  EXPECT_EQ(answers->asked, std::vector<std::string>{"Please insert a disc into drive /dev/sr0 and press OK."});
}

TEST_F(ParentWizard, WithoutAnyDriveTheUserIsToldSo) {
  host.defaultDrive = false;
  CDriveAskingWizard wizard(&host, 1);
  EXPECT_FALSE(wizard.getDisc());
  EXPECT_EQ(answers->asked,
            std::vector<std::string>{"No CD or DVD drive was found. Connect a drive, or import the content from files."});
}

TEST_F(ParentWizard, OnlyTheNothingSavedModeNeverAsksAboutChanges) {
  for (int mode : {1, 2}) {
    answers->asked.clear();
    ced::CParentWizard wizard(&host, mode);
    wizard.getProject()->setModified(true);
    answers->answers = {wxID_CANCEL};
    // Mode 1 asks once and the Cancel gives false. Mode 2 gives true without a question, so its
    // queued Cancel stays unused; a wrong question would show in both the result and the count.
    EXPECT_EQ(wizard.askSaveChanges(), mode == 2) << mode;
    EXPECT_EQ(answers->asked.size(), mode == 2 ? 0u : 1u) << mode;
  }
}

TEST_F(ParentWizard, TheEmbeddedWizardForwardsToTheParentWizard) {
  show();
  ced::CEmbeddedCoverEditor editor(&host);
  ced::IEmbeddedWizard* wizard = editor.createWizard(nullptr);
  auto* embedded = dynamic_cast<ced::CEmbeddedWizard*>(wizard);
  ASSERT_TRUE(embedded);
  EXPECT_EQ(editor.getWizards(), std::vector<ced::IEmbeddedWizard*>{wizard});
  // Until a parent frame is set there is no current page, which shows as index -1 and an empty
  // name.
  EXPECT_EQ(wizard->getCurrentPageIndex(), -1);
  EXPECT_FALSE(wizard->isFirstPage()) << "no page is current";
  EXPECT_EQ(wizard->getCurrentPageName().toStdString(), "");
  CHostFrame frame(top);
  wizard->setParentFrame(&frame);
  EXPECT_TRUE(embedded->isAttached());
  EXPECT_TRUE(wizard->isFirstPage());
  EXPECT_EQ(wizard->getCurrentPageName().toStdString(), "ced_target");
  EXPECT_EQ(wizard->getWindow(), embedded->getParentWizard()->getFrameWindow());

  // Only the low byte of each part counts: 300 becomes 300 - 256 = 44 and 263 becomes 7, while
  // alpha stays at 255.
  wizard->setBackgroundColor(300, 0, 256 + 7);
  const wxColour colour = embedded->getParentWizard()->getInnerPanel()->GetBackgroundColour();
  EXPECT_EQ(colour, wxColour(44, 0, 7, 255));
  EXPECT_EQ(colour.Alpha(), 255);

  // A modified project, the question answered Cancel: nothing new.
  embedded->getParentWizard()->getProject()->setModified(true);
  answers->answers = {wxID_CANCEL};
  heard.clear();
  EXPECT_FALSE(wizard->newProject(0));
  EXPECT_TRUE(embedded->getParentWizard()->getProject()->isModified());
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(wizard->newProject(1));
  EXPECT_FALSE(embedded->getParentWizard()->getProject()->isModified());
  EXPECT_NE(std::find(heard.begin(), heard.end(), "file []"), heard.end());

  // The editor's help command reaches the host with the page's topic.
  heard.clear();
  // The id must lie in the range 5999 to 11999, as the editor offers no other commands to its
  // wizards.
  EXPECT_TRUE(editor.handleCommand(ced::CParentWizard::HelpCommand));
  EXPECT_EQ(heard, std::vector<std::string>{"help ced_target"});
  wizard->release();
  EXPECT_TRUE(editor.getWizards().empty());
}

// A host's disc content of two tracks.
class CHostContent : public ced::IContentSource {
public:
  int getContentType() override { return ced::ContentAudio; }
  const char16_t* getTitle() override { return u"Host album"; }
  const char16_t* getSubtitle() override { return nullptr; }
  int getItemCount() override { return 2; }
  const char16_t* getItemTitle(int index) override { return index == 0 ? u"First" : u"Second"; }
  // The file does not exist, so filling a project from this content must work without it.
  const char16_t* getItemFileName(int) override { return u"/nonexistent/track.wav"; }
  const char16_t* getItemDisplayFileName(int) override { return nullptr; }
  double getItemDuration(int) override { return 61; }
  int64_t getItemSize(int) override { return 1000; }
  bool getItemThumbnail(int, ced::SContentThumbnail&) override { return false; }
};

// A new project of a wizard made with the host's content takes that content.
TEST_F(ParentWizard, ANewProjectIsFilledFromTheHostsContent) {
  show();
  CHostContent source;
  ced::CEmbeddedCoverEditor editor(&host);
  // Sources reach the wizard maker as void*, so no cast adjusts the address on the way;
  // CHostContent has IContentSource as its sole base, which keeps both addresses the same.
  ced::IEmbeddedWizard* wizard = editor.createWizard(&source);
  auto* embedded = dynamic_cast<ced::CEmbeddedWizard*>(wizard);
  ASSERT_TRUE(embedded);
  CHostFrame frame(top);
  wizard->setParentFrame(&frame);
  ASSERT_TRUE(wizard->newProject(1));
  veko::P<ced::CContent> content = embedded->getParentWizard()->getProject()->getContent();
  ASSERT_TRUE(content);
  EXPECT_EQ(content->getTitle().utf8_string(), "Host album");
  ASSERT_EQ(content->getItemCount(), 2);
  EXPECT_EQ(content->getItem(0)->getTitle().utf8_string(), "First");
  EXPECT_EQ(content->getItem(1)->getTitle().utf8_string(), "Second");
  wizard->release();
}

// The embedded workflow ends on the real what-next page: its first entry
// goes back to the host's main menu.
TEST_F(ParentWizard, TheLastPageIsTheWhatNextPageAndItsMainMenuEntryAsksTheHostToClose) {
  CHostFrame frame(top);
  ced::CParentWizard wizard(&host, 1);
  ASSERT_NO_FATAL_FAILURE(walkPastTheTargetPage(wizard, frame));
  ASSERT_TRUE(wizard.setCurrentPage(wizard.getPageCount() - 1, false));
  EXPECT_EQ(wizard.getCurrentPageName().utf8_string(), "ced_what_next");
  auto* page = dynamic_cast<ced::CWhatNextPanel*>(wizard.getCurrentPage());
  ASSERT_NE(page, nullptr);
  ASSERT_GT(page->getMenu()->getItemCount(), 0);
  veko::P<ced::CPrettyMenuItem> first = page->getMenu()->getItem(0);
  EXPECT_EQ(first->getId(), 10700);
  EXPECT_EQ(first->getLabel().utf8_string(), "Back to Main Menu");
  ASSERT_TRUE(pumpUntil([&] { return page->IsShownOnScreen(); }));
  EXPECT_TRUE(wxtest::saveScreenshot(wizard.getFrameWindow(), "ced_parent_wizard_what_next"));
  // A modified project could bring up the save question before the host is asked to close.
  wizard.getProject()->setModified(false);
  heard.clear();
  page->getMenu()->sendCommand(first.get());
  EXPECT_EQ(heard, std::vector<std::string>{"close"});
  EXPECT_TRUE(answers->asked.empty());
}

// A click at the design page's zoom tool in the editor's own tool bar
// reaches the page shown, as in the stand-alone frame.
TEST_F(ParentWizard, TheToolBarsZoomReachesTheDesignPage) {
  CHostFrame frame(top);
  ced::CParentWizard wizard(&host, 1);
  ASSERT_NO_FATAL_FAILURE(walkPastTheTargetPage(wizard, frame));
  ced::CEditorPanel* design = nullptr;
  // The design page is found by its type, not by a fixed index; the loop stops at the first match,
  // and making it current inside the loop has its index still at hand.
  for (int32_t index = 0; index < wizard.getPageCount() && !design; ++index) {
    design = dynamic_cast<ced::CEditorPanel*>(wizard.getPage(index));
    if (design) {
      ASSERT_TRUE(wizard.setCurrentPage(index, false));
    }
  }
  ASSERT_NE(design, nullptr);
  ASSERT_EQ(wizard.getCurrentPage(), design);
  ASSERT_NE(design->getEditorView(), nullptr);
  wxToolBar* tools = wizard.getToolBar();
  ASSERT_NE(tools, nullptr);
  ASSERT_NE(tools->FindById(graphics::components::ViewZoomIn), nullptr);
  const double before = design->getEditorView()->getZoom();
  // What the toolkit's click on the tool runs.
  tools->OnLeftClick(graphics::components::ViewZoomIn, false);
  // One click is one step that doubles the zoom; comparing with the value read before keeps the
  // test independent of the starting zoom.
  EXPECT_DOUBLE_EQ(design->getEditorView()->getZoom(), before * 2);
}

TEST_F(ParentWizard, ClosingDetachesAndKeepsTheHostsWindow) {
  show();
  ced::CEmbeddedCoverEditor editor(&host);
  auto* wizard = dynamic_cast<ced::CEmbeddedWizard*>(editor.createWizard(nullptr));
  ASSERT_TRUE(wizard);
  CHostFrame frame(top);
  wizard->setParentFrame(&frame);
  // close() takes the wizard off the host's window but leaves the object alive, so it can still be
  // queried and must still be released.
  wizard->close();
  EXPECT_FALSE(wizard->isAttached());
  EXPECT_FALSE(wizard->getParentWizard()->isAttachedToHost());
  EXPECT_EQ(wizard->getWindow(), nullptr);
  EXPECT_TRUE(gtk_widget_get_realized(top));
  wizard->release();
}

// A page's message while the pages change runs modal, as the host's module
// runs every message box: while it runs, the panels that the page change
// froze are drawn, and the host hears the run begin and end; afterwards
// the panels are as the page change leaves them.
class CModalAnswers : public CAnswers {
public:
  int showMessageBox(wxWindow* parent, const wxString& message, const wxString& caption, long style) override {
    // A named object, since a temporary would end the run at once. It lasts until the answer has
    // been worked out, so heard is copied while the run is still open.
    const wxutil::CModalRunScope run;
    frozenDuring = panel && panel->IsFrozen();
    heardDuring = heard;
    return CAnswers::showMessageBox(parent, message, caption, style);
  }
  wxWindow* panel = nullptr;
  // Starts as true, so the test also fails if the message box is never shown.
  bool frozenDuring = true;
  std::vector<std::string> heardDuring;
};

TEST_F(ParentWizard, AMessageDuringAPageChangeRunsWithThePanelsDrawnAndTheHostHearsItsRun) {
  show();
  CHostFrame frame(top);
  ced::CParentWizard wizard(&host, 1);
  wizard.setParentFrame(&frame);
  veko::P<CModalAnswers> modal = veko::makeP<CModalAnswers>();
  modal->panel = wizard.getOuterPanel();
  // Takes the place of the fixture's provider for this one page change; the fixture's goes back
  // before the checks.
  ced::CApp::getInstance()->setMessageBoxProvider(modal.get());
  heard.clear();
  // Nothing is ticked: the target page says so and stays.
  EXPECT_FALSE(wizard.gotoNextPage());
  ced::CApp::getInstance()->setMessageBoxProvider(answers.get());
  EXPECT_EQ(modal->asked, std::vector<std::string>{"Please select a target to design!"});
  EXPECT_FALSE(modal->frozenDuring) << "the page area is frozen under the message";
  EXPECT_EQ(modal->heardDuring, std::vector<std::string>{"modal run 1"});
  std::vector<std::string> runs;
  // Other events may come between, so only those that begin with "modal" are kept; rfind with
  // position 0 looks at the start of the string alone.
  for (const std::string& event : heard)
    if (event.rfind("modal", 0) == 0) runs.push_back(event);
  EXPECT_EQ(runs, (std::vector<std::string>{"modal run 1", "modal runs left 0"}));
  EXPECT_FALSE(wizard.getOuterPanel()->IsFrozen());
  EXPECT_EQ(wizard.getCurrentPageIndex(), 0);
}

} // namespace
