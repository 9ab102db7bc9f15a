// The file and folder dialogs of the window system's factories, answered
// through their real controls with XTest while they run.

#include <X11/keysym.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestScript.h"
#include "WindowFixture.h"
#include "veko/containers/CArray.h"
#include "veko/containers/CValueList.h"
#include "veko/gui/win32/factories/FactoryInterfaces.h"
#include "veko/system/ISystemInformation.h"
#include "veko/uri/IPathes.h"
#include "veko/win32/MessageBox.h"

using namespace gtkwin_test;

namespace {

// The dialog of that type on the screen, while it runs.
GtkWidget* shownDialog(GType type) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) {
    auto* w = GTK_WIDGET(item->data);
    if (G_TYPE_CHECK_INSTANCE_TYPE(w, type) && gtk_widget_get_mapped(w)) found = w;
  }
  g_list_free(windows);
  return found;
}

// The dialog of the test while it runs: the chooser that is on the screen.
GtkWidget* shownChooser() { return shownDialog(GTK_TYPE_FILE_CHOOSER_DIALOG); }

// The widget of a chooser that has the keyboard focus, when it is an entry.
GtkWidget* focusedEntry() {
  GtkWidget* chooser = shownChooser();
  GtkWidget* focus = chooser ? gtk_window_get_focus(GTK_WINDOW(chooser)) : nullptr;
  return focus && GTK_IS_ENTRY(focus) && gtk_widget_get_mapped(focus) ? focus : nullptr;
}

bool chooserHasKeyboard() {
  GtkWidget* chooser = shownChooser();
  return chooser && gtk_window_has_toplevel_focus(GTK_WINDOW(chooser));
}

// The middle of a widget on the screen.
void pointAt(GtkWidget* widget, int& x, int& y) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  gdk_window_get_origin(gtk_widget_get_window(top), &x, &y);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  int wx = 0, wy = 0;
  gtk_widget_translate_coordinates(widget, top, a.width / 2, a.height / 2, &wx, &wy);
  x += wx;
  y += wy;
}

void click(GtkWidget* widget) {
  int x = 0, y = 0;
  pointAt(widget, x, y);
  fakeMotion(x, y);
  fakeButton(1, true);
  fakeButton(1, false);
}

void press(unsigned keysym) {
  fakeKey(keysym, true);
  fakeKey(keysym, false);
}

// Types ASCII text as a person would, with Shift for capitals and '_'.
void type(const std::string& text) {
  for (char c : text) {
    bool shifted = (c >= 'A' && c <= 'Z') || c == '_' || c == '~';
    if (shifted) fakeKey(XK_Shift_L, true);
    press(c == ' ' ? XK_space : static_cast<unsigned>(c));
    if (shifted) fakeKey(XK_Shift_L, false);
  }
}

// Keeps the pointer on the chooser, which gives it the keyboard on a
// display without a window manager.
void pointAtChooser() {
  if (GtkWidget* chooser = shownChooser()) {
    int x = 0, y = 0;
    pointAt(chooser, x, y);
    fakeMotion(x, y);
  }
}

GtkWidget* responseButton(int response) {
  GtkWidget* chooser = shownChooser();
  return chooser ? gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), response) : nullptr;
}

// The steps of a person who opens the location field (Ctrl+L), types the
// text (completed or not) and then does the last step.
std::vector<SScript::SStep> typeIntoLocation(const std::string& text, std::function<void()> finish) {
  return {{[] { return chooserHasKeyboard(); },
           [] {
             fakeKey(XK_Control_L, true);
             press(XK_l);
             fakeKey(XK_Control_L, false);
           },
           pointAtChooser},
          {[] { return focusedEntry() != nullptr; }, [text] { type(text); }},
          {[text] {
             GtkWidget* entry = focusedEntry();
             // The field completes a folder's name with its '/'.
             return entry && g_str_has_prefix(gtk_entry_get_text(GTK_ENTRY(entry)), text.c_str());
           },
           std::move(finish)}};
}

class DialogsTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    gchar* made = g_dir_make_tmp("veko-dialogs-XXXXXX", nullptr);
    ASSERT_TRUE(made);
    folder = made;
    g_free(made);
    std::ofstream(folder + "/notes.txt") << "notes";
    std::ofstream(folder + "/cover.png") << "png";
    ASSERT_EQ(g_mkdir(path("albums").c_str(), 0700), 0);
    owner = makeFrame({100, 100, 300, 200});
    ASSERT_TRUE(show(owner.get()));
  }
  void TearDown() override {
    for (const char* name : {"notes.txt", "cover.png", "cover-copy.png", "albums"}) g_remove(path(name).c_str());
    g_rmdir(folder.c_str());
    if (owner) owner->dispose();
    WindowTest::TearDown();
  }
  std::string path(const char* name) const { return folder + "/" + name; }
  P<IURI> uriOf(const std::string& native) const {
    return getPathes()->nativePathToURI(String::fromUTF8(native.c_str()));
  }
  std::string nativeOf(IBase* uri) const {
    auto* u = castTo<IURI>(uri);
    return u ? getPathes()->uriToNativePath(*u, false).toStdString() : std::string();
  }
  template <class T>
  T* factory(const char* name) {
    return castTo<T>(system->getFactory(String::fromUTF8(name)).get());
  }
  // Two filters, images first.
  P<IArray> filters() {
    P<IArray> list = CArray::create(10);
    for (auto [name, pattern] : {std::pair{"Images", "*.png; *.jpg"}, std::pair{"Texts", "*.txt"}}) {
      P<CValueList> entry = makeP<CValueList>(false);
      entry->setString(String::fromLiteral("name"), String::fromUTF8(name));
      entry->setString(String::fromLiteral("pattern"), String::fromUTF8(pattern));
      list->add(entry.get());
    }
    return list;
  }

  std::string folder;
  P<CFrameWindow> owner;
};

} // namespace

GtkWidget* shownMessageDialog() { return shownDialog(GTK_TYPE_MESSAGE_DIALOG); }

struct SSeenDialog {
  std::string title, text;
  GtkMessageType type = GTK_MESSAGE_OTHER;
  GtkWindow* owner = nullptr;
};

SSeenDialog look(GtkWidget* dialog) {
  SSeenDialog seen;
  gchar* text = nullptr;
  g_object_get(dialog, "text", &text, "message-type", &seen.type, nullptr);
  seen.text = text ? text : "";
  g_free(text);
  seen.title = gtk_window_get_title(GTK_WINDOW(dialog)) ? gtk_window_get_title(GTK_WINDOW(dialog)) : "";
  seen.owner = gtk_window_get_transient_for(GTK_WINDOW(dialog));
  return seen;
}

// The platform's message boxes are GTK dialogs once the toolkit has started:
// the screen check of a monitor too small tells the user in one owned by the
// window it was given (a widget inside it will do), answered with its OK
// button; a question box answers the Windows number of the button pressed.
TEST_F(DialogsTest, TheScreenCheckTellsTheUserInAMessageDialogOfItsWindow) {
  GtkWidget* ownerWindow = widgetOf(owner.get());
  GtkWidget* inside = gtk_bin_get_child(GTK_BIN(ownerWindow));
  SSeenDialog seen;
  SScript script;
  script.steps = {{[] { return shownMessageDialog() != nullptr; },
                   [&] {
                     seen = look(shownMessageDialog());
                     EXPECT_TRUE(screenshot(shownMessageDialog(), "message-box-screen-resolution"));
                     click(gtk_dialog_get_widget_for_response(GTK_DIALOG(shownMessageDialog()), GTK_RESPONSE_OK));
                   }}};
  script.start();
  // The test's screen is 1280 x 1024 at 96 DPI.
  EXPECT_FALSE(veko::getSystemInformation()->checkScreenResolution(1600, 1200, String::fromLiteral("Kettle"), true,
                                                                   inside ? inside : ownerWindow));
  EXPECT_TRUE(script.done());
  EXPECT_EQ(seen.title, "Screen resolution not supported");
  EXPECT_EQ(seen.text, "Kettle is designed for a minimum screen resolution of 1600 x 1200 at a scaling of 96 DPI. "
                       "To avoid graphical problems please switch to a higher resolution.");
  EXPECT_EQ(seen.type, GTK_MESSAGE_INFO);
  EXPECT_EQ(seen.owner, GTK_WINDOW(ownerWindow));
  EXPECT_EQ(shownMessageDialog(), nullptr);

  SScript no;
  no.steps = {{[] { return shownMessageDialog() != nullptr; },
               [&] {
                 seen = look(shownMessageDialog());
                 click(gtk_dialog_get_widget_for_response(GTK_DIALOG(shownMessageDialog()), GTK_RESPONSE_NO));
               }}};
  no.start();
  // MB_YESNO | MB_ICONQUESTION without an owner; IDNO.
  EXPECT_EQ(veko::win32::showMessageBox(nullptr, String::fromLiteral("Keep it?"), String::fromLiteral("Question"), 0x24),
            7);
  EXPECT_TRUE(no.done());
  EXPECT_EQ(seen.type, GTK_MESSAGE_QUESTION);
  EXPECT_EQ(seen.owner, nullptr);
}

TEST_F(DialogsTest, AnOpenDialogTakesTheTypedFileAndTheShownFilter) {
  auto* files = factory<IFileDialogFactory>("veko.gui.FileDialogFactory");
  ASSERT_TRUE(files);
  P<IURI> start = uriOf(folder + "/");
  P<IFileDialog> dialog = files->create(FileDialogOpen, 0, filters().get(), false, 1, start.get(), false);
  dialog->setOwner(owner.get());
  dialog->setTitle(String::fromLiteral("Open notes"));
  std::string title;
  SScript script;
  // Typed as a name in the start folder: a whole path runs through the
  // system's temporary folder, which GTK's completion then lists, and GTK
  // loses the names it cached there for folders other programs remove.
  script.steps = typeIntoLocation("notes.txt", [&] {
    title = gtk_window_get_title(GTK_WINDOW(shownChooser()));
    EXPECT_TRUE(screenshot(shownChooser(), "file-dialog-open"));
    press(XK_Return);
  });
  script.start();
  EXPECT_TRUE(dialog->run());
  EXPECT_TRUE(script.done());
  EXPECT_EQ(title, "Open notes");
  P<IArray> results = dialog->getResults();
  ASSERT_EQ(results->getCount(), 1);
  EXPECT_EQ(nativeOf(results->getAt(0)), path("notes.txt"));
  EXPECT_EQ(dialog->getFilterIndex(), 1);
}

TEST_F(DialogsTest, ASaveDialogProposesTheStartNameAndSavesThroughItsButton) {
  auto* files = factory<IFileDialogFactory>("veko.gui.FileDialogFactory");
  P<IURI> start = uriOf(path("cover-copy.png"));
  P<IFileDialog> dialog = files->create(FileDialogSave, FileDialogOverwritePrompt, filters().get(), false, 0,
                                        start.get(), false);
  dialog->setOwner(owner.get());
  SScript script;
  script.steps = {{[] {
                     GtkWidget* entry = focusedEntry();
                     return chooserHasKeyboard() && entry &&
                            std::string(gtk_entry_get_text(GTK_ENTRY(entry))) == "cover-copy.png";
                   },
                   [] {
                     EXPECT_TRUE(screenshot(shownChooser(), "file-dialog-save"));
                     click(responseButton(GTK_RESPONSE_ACCEPT));
                   },
                   pointAtChooser}};
  script.start();
  EXPECT_TRUE(dialog->run());
  EXPECT_TRUE(script.done());
  P<IArray> results = dialog->getResults();
  ASSERT_EQ(results->getCount(), 1);
  EXPECT_EQ(nativeOf(results->getAt(0)), path("cover-copy.png"));
  EXPECT_EQ(dialog->getFilterIndex(), 0);
}

TEST_F(DialogsTest, EscapeCancelsAFileDialogWithNoResult) {
  auto* files = factory<IFileDialogFactory>("veko.gui.FileDialogFactory");
  P<IFileDialog> dialog = files->create(FileDialogOpen, FileDialogMultiple, nullptr, true, 0, nullptr, true);
  SScript script;
  script.steps = {{[] { return chooserHasKeyboard(); }, [] { press(XK_Escape); }, pointAtChooser}};
  script.start();
  EXPECT_FALSE(dialog->run());
  EXPECT_TRUE(script.done());
  EXPECT_EQ(dialog->getResults()->getCount(), 0);
  EXPECT_EQ(dialog->getFilterIndex(), -1);
  EXPECT_EQ(shownChooser(), nullptr);
}

TEST_F(DialogsTest, AFolderDialogTakesTheTypedFolderAndItsCancelNone) {
  auto* folders = factory<IFolderDialogFactory>("veko.gui.FolderDialogFactory");
  ASSERT_TRUE(folders);
  P<IFolderDialog> dialog = folders->create(FolderDialogCreateFolders);
  P<IURI> start = uriOf(folder + "/");
  dialog->setFolder(start.get());
  dialog->setOwner(owner.get());
  SScript script;
  script.steps = typeIntoLocation("albums", [] {
    EXPECT_TRUE(screenshot(shownChooser(), "folder-dialog"));
    click(responseButton(GTK_RESPONSE_ACCEPT));
  });
  script.start();
  EXPECT_TRUE(dialog->run());
  EXPECT_TRUE(script.done());
  P<IURI> chosen = dialog->getFolder();
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(chosen->isFolder());
  EXPECT_EQ(nativeOf(chosen.get()), path("albums") + "/");

  SScript cancel;
  cancel.steps = {{[] { return chooserHasKeyboard() && responseButton(GTK_RESPONSE_CANCEL); },
                   [] { click(responseButton(GTK_RESPONSE_CANCEL)); }, pointAtChooser}};
  cancel.start();
  EXPECT_FALSE(dialog->run());
  EXPECT_TRUE(cancel.done());
  EXPECT_EQ(dialog->getFolder(), nullptr);
}
