// The save dialogs' rules: the chosen filter's extension joins a name typed
// without it, a file that name would replace is asked about, and the folder
// a save dialog proposes exists. The toolkit's dialog shows and takes its
// answers through its own interface; the replace question goes to the
// application's message-box provider.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include "ced/app/CApp.h"
#include "ced/dialog/FileDialogs.h"
#include "veko/base/CObject.h"

namespace {

namespace fs = std::filesystem;

// The program's wx environment is DialogTest.cpp's.

constexpr const char* ProjectFilter = "Project file (*.cedprj)|*.cedprj";

// Answers each file dialog with the next name given, or cancels it when
// none is left, through the toolkit's own dialog once it is on the screen:
// its folder and name set and its answer given, as the dialog's buttons
// do; keeps the name each showing proposed.
class CFileAnswers : public wxModalDialogHook {
public:
  explicit CFileAnswers(std::vector<std::string> paths) : paths(std::move(paths)) {
    Register();
    timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { answer(); });
  }
  ~CFileAnswers() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    auto* file = dynamic_cast<wxFileDialog*>(dialog);
    // The file dialog's ShowModal and the dialog's under it each call in.
    if (!file || file == pending) return wxID_NONE;
    proposed.push_back(file->GetFilename().utf8_string());
    pending = file;
    timer.Start(20);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    if (dialog == pending) pending = nullptr;
  }
  std::vector<std::string> paths;
  std::vector<std::string> proposed;
  size_t shown = 0;

private:
  // The chooser takes a name once it has read its folder; the answer goes
  // a tick after the name, as a person's Enter follows the typing.
  void answer() {
    GtkWidget* widget = pending ? pending->GetHandle() : nullptr;
    if (!widget || !gtk_widget_get_mapped(widget)) return;
    auto* chooser = GTK_FILE_CHOOSER(widget);
    if (named) {
      timer.Stop();
      pending = nullptr;
      named = false;
      gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
      return;
    }
    if (shown >= paths.size()) {
      timer.Stop();
      pending = nullptr;
      gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
      return;
    }
    gchar* current = gtk_file_chooser_get_current_folder(chooser);
    const bool ready = current != nullptr;
    g_free(current);
    if (!ready || ++ticks < 10) return;
    ticks = 0;
    named = true;
    gtk_file_chooser_set_current_name(chooser, fs::path(paths[shown++]).filename().c_str());
  }
  int ticks = 0;
  bool named = false;
  wxTimer timer;
  wxFileDialog* pending = nullptr;
};

// The replace question's answers, in turn.
class CQuestions : public veko::CObject, public ced::IMessageBoxProvider {
public:
  explicit CQuestions(std::vector<int> answers) : answers(std::move(answers)) {
    ced::CApp::getInstance()->setMessageBoxProvider(this);
  }
  ~CQuestions() override { ced::CApp::getInstance()->setMessageBoxProvider(nullptr); }
  int showMessageBox(wxWindow*, const wxString& message, const wxString&, long style) override {
    asked.push_back(message.utf8_string());
    styles.push_back(style);
    return asked.size() <= answers.size() ? answers[asked.size() - 1] : wxID_NO;
  }
  std::vector<int> answers;
  std::vector<std::string> asked;
  std::vector<long> styles;
};

class FileDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("ced-filedialogs-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string at(const std::string& name) const { return (folder / name).string(); }
  std::string run(const char* wildcard, long style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT) {
    wxFileDialog dialog(nullptr, "Save", wxString::FromUTF8(folder.string()), "proposed", wildcard, style);
    return ced::runSaveFileDialog(dialog).utf8_string();
  }
  fs::path folder;
};

TEST_F(FileDialogs, TheExtensionOfAWildcardsFilter) {
  const struct {
    const char* wildcard;
    int index;
    const char* extension;
  } cases[] = {
      {"Theme file (*.cedtheme)|*.cedtheme", 0, ".cedtheme"},
      {"All files|*.cedprj;*.cedcovers|Project file (*.cedprj)|*.cedprj|Cover File (*.cedcovers)|*.cedcovers", 0,
       ".cedprj"},
      {"All files|*.cedprj;*.cedcovers|Project file (*.cedprj)|*.cedprj|Cover File (*.cedcovers)|*.cedcovers", 2,
       ".cedcovers"},
      {"Pictures| *.png ;*.jpg", 0, ".png"},
      {"All files (*.*)|*.*", 0, ""},
      {"Anything|*", 0, ""},
      {"Some|*.c?d", 0, ""},
      {"Named|project.cedprj", 0, ""},
      {"Theme file (*.cedtheme)|*.cedtheme", 1, ""},
      {"Theme file (*.cedtheme)|*.cedtheme", -1, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ced::filterExtension(c.wildcard, c.index).utf8_string(), c.extension) << c.wildcard << " " << c.index;
}

TEST_F(FileDialogs, ANameWithoutTheFiltersExtensionGetsIt) {
  const struct {
    const char* typed;
    const char* wildcard;
    const char* saved;
  } cases[] = {
      {"job", ProjectFilter, "job.cedprj"},
      {"job.cedprj", ProjectFilter, "job.cedprj"},
      {"Job.CEDPRJ", ProjectFilter, "Job.CEDPRJ"},
      {"my.theme", "Theme file (*.cedtheme)|*.cedtheme", "my.theme.cedtheme"},
      {"notes", "All files (*.*)|*.*", "notes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CFileAnswers dialog({at(c.typed)});
    CQuestions questions({});
    EXPECT_EQ(run(c.wildcard), at(c.saved));
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_EQ(dialog.shown, 1u);
  }
}

TEST_F(FileDialogs, AFileTheExtensionWouldReplaceIsAskedAbout) {
  std::ofstream(folder / "job.cedprj") << "kept";
  const std::string question = "The file " + at("job.cedprj") + " already exists.\nDo you want to replace it?";
  {
    SCOPED_TRACE("Yes replaces");
    CFileAnswers dialog({at("job")});
    CQuestions questions({wxID_YES});
    EXPECT_EQ(run(ProjectFilter), at("job.cedprj"));
    EXPECT_EQ(questions.asked, std::vector<std::string>{question});
    EXPECT_EQ(questions.styles, std::vector<long>{wxYES_NO | wxNO_DEFAULT | wxICON_WARNING});
  }
  {
    SCOPED_TRACE("No asks for another name, proposing the one refused");
    CFileAnswers dialog({at("job"), at("other")});
    CQuestions questions({wxID_NO});
    EXPECT_EQ(run(ProjectFilter), at("other.cedprj"));
    EXPECT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(dialog.proposed, (std::vector<std::string>{"proposed", "job.cedprj"}));
  }
  {
    SCOPED_TRACE("No, then the dialog cancelled, saves nothing");
    CFileAnswers dialog({at("job")});
    CQuestions questions({wxID_NO});
    EXPECT_EQ(run(ProjectFilter), "");
    EXPECT_EQ(dialog.proposed.size(), 2u);
  }
  {
    SCOPED_TRACE("a dialog that does not ask about replacing, asks nothing");
    CFileAnswers dialog({at("job")});
    CQuestions questions({});
    EXPECT_EQ(run(ProjectFilter, wxFD_SAVE), at("job.cedprj"));
    EXPECT_TRUE(questions.asked.empty());
  }
  std::ifstream in(folder / "job.cedprj");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept") << "the dialog writes nothing";
}

TEST_F(FileDialogs, ASaveDialogMakesTheFolderItProposes) {
  const fs::path missing = folder / "user" / "templates";
  {
    CFileAnswers cancel({});
    EXPECT_EQ(ced::chooseFile(nullptr, "Save", wxFileName::DirName(wxString::FromUTF8(missing.string())),
                              "Template file (*.cedtpl)|*.cedtpl", wxFD_SAVE | wxFD_OVERWRITE_PROMPT),
              "");
    EXPECT_EQ(cancel.proposed.size(), 1u);
  }
  EXPECT_TRUE(fs::is_directory(missing)) << "the folder is there while the dialog shows";
  const fs::path elsewhere = folder / "other" / "templates";
  {
    CFileAnswers cancel({});
    EXPECT_EQ(ced::chooseFile(nullptr, "Open", wxFileName::DirName(wxString::FromUTF8(elsewhere.string())),
                              ProjectFilter, wxFD_OPEN),
              "");
  }
  EXPECT_FALSE(fs::exists(elsewhere)) << "an open dialog makes no folder";
}

} // namespace
