/*
 * Gives wizard tests doubles for pages, message boxes and file dialogs, which record what reaches
 * them and answer from values set in advance. Pages write to a log shared by reference, so the
 * order of hooks across several pages can be compared as one list. Message boxes and file dialogs
 * take answers from the front of a queue and fall back to a default once it is empty. The
 * environment singleton builds a temporary folder tree and points the application at it, so a test
 * obtains it before running wizard code that needs pictures or resources.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/xrc/xmlres.h>

#include "ced/app/CApp.h"
#include "ced/document/CProject.h"
#include "ced/skin/CSkinManager.h"
#include "ced/wizard/core/CWizardPage.h"
#include "ced/wizard/core/WizardResources.h"
#include "veko/base/CObject.h"

namespace wizardtest {

namespace fs = std::filesystem;

inline std::string s(const wxString& text) { return text.utf8_string(); }

using Log = std::vector<std::string>;

// A page that writes each hook it gets into the log, as "<name>.<hook>".
// With a refusal text it refuses to be left or entered through the page
// base, as the real pages do.
class CRecordingPage : public ced::CWizardPage {
public:
  // The log is kept by reference and has to outlive the page. The page starts hidden, so it shows
  // only when something asks it to.
  CRecordingPage(wxWindow* parent, const std::string& name, Log& log) : name(name), log(log) {
    Create(parent, wxID_ANY);
    Hide();
  }
  // The note comes before the decision, so a refused attempt is logged too: going from 0 to 1
  // writes "<name>.canLeave 0>1". A refusal text wins over allowLeave.
  bool canLeave(ced::CProject*, int32_t from, int32_t to) override {
    note("canLeave " + std::to_string(from) + ">" + std::to_string(to));
    if (!leaveRefusal.empty()) return refuse(wxString::FromUTF8(leaveRefusal));
    return allowLeave;
  }
  bool canEnter(ced::CProject*, int32_t from, int32_t to) override {
    note("canEnter " + std::to_string(from) + ">" + std::to_string(to));
    if (!enterRefusal.empty()) return refuse(wxString::FromUTF8(enterRefusal));
    return allowEnter;
  }
  void leave(ced::CProject*) override { note("leave"); }
  void enter(ced::CProject*) override { note("enter"); }
  // The callback runs after the note, so whatever it logs stands behind "beforeShow".
  void beforeShow() override {
    note("beforeShow");
    if (onBeforeShow) onBeforeShow();
  }
  void afterShow() override { note("afterShow"); }
  void beforeHide() override { note("beforeHide"); }
  void initOnce() override { note("initOnce"); }
  void update() override { note("update"); }
  void addToolBarTools(wxToolBar*) override { note("addTools"); }
  void removeToolBarTools(wxToolBar*) override { note("removeTools"); }
  wxString getName() override { return wxString::FromUTF8(name); }

  // Setting one of these to false refuses without a text, as refuse is then not called.
  bool allowLeave = true;
  bool allowEnter = true;
  std::string leaveRefusal;
  std::string enterRefusal;
  std::function<void()> onBeforeShow;

private:
  void note(const std::string& hook) { log.push_back(name + "." + hook); }
  std::string name;
  Log& log;
};

// Answers message boxes from a queue and keeps what they asked.
class CAnsweringProvider : public veko::CObject, public ced::IMessageBoxProvider {
public:
  struct SAsked {
    std::string message;
    std::string caption;
    long style;
  };
  // The question is recorded before the queue is looked at, so a box without a queued answer still
  // shows up in asked. With one queued answer the first call returns it and the second returns
  // wxID_OK.
  int showMessageBox(wxWindow*, const wxString& message, const wxString& caption, long style) override {
    asked.push_back({s(message), s(caption), style});
    if (answers.empty()) return wxID_OK;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  std::vector<SAsked> asked;
  std::vector<int> answers;
};

// The PNG image handler has to be registered before this runs, or SaveFile writes nothing.
inline void writePng(const fs::path& path, int width, int height) {
  wxImage image(width, height);
  image.SetRGB(wxRect(0, 0, width, height), 70, 120, 190);
  image.SaveFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG);
}

// One application for the program: folders in a fresh temporary tree, the
// skin pictures the wizard asks for, its resources, and the answering
// message box provider.
class CWizardEnvironment {
public:
  static CWizardEnvironment& get() {
    static CWizardEnvironment instance;
    return instance;
  }
  fs::path root;
  // Built before the constructor body, which passes its raw pointer to the application; this
  // member holds the reference for as long as the environment lives.
  veko::P<CAnsweringProvider> provider = veko::makeP<CAnsweringProvider>();

private:
  CWizardEnvironment() {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/ced-wizard-XXXXXX";
    root = ::mkdtemp(pattern);
    const fs::path skin = root / "skins" / "default";
    fs::create_directories(skin);
    fs::create_directories(root / "temp");
    for (const char* name : {"24x24_Open.png", "24x24_Save.png", "24x24_MainMenu.png", "24x24_SaveTemplate.png",
                             "24x24_Save As.png", "title.png", "title_fixed.png", "ServiceButton_Background.png",
                             "ServiceButton_Hover.png", "ServiceButton_Down.png", "theme_empty_thumb.PNG",
                             "template_background.png"})
      writePng(skin / name, 24, 24);
    veko::P<ced::CApp> app = ced::CApp::getInstance();
    app->setCoverSkinFolder(wxFileName::DirName(wxString::FromUTF8(skin.string())));
    app->setTempFolder(wxFileName::DirName(wxString::FromUTF8((root / "temp").string())));
    app->setMessageBoxProvider(provider.get());
    ced::CSkinManager::setInstanceFolder(wxString::FromUTF8(skin.string()));
    // The application's start registers the resource handlers.
    wxXmlResource::Get()->InitAllHandlers();
    ced::loadWizardResources(CED_WIZARD_XRC_FILE);
  }
};

// Records each file dialog and answers it with the next queued path; an
// empty answer cancels.
struct SFileDialogs {
  struct SShown {
    std::string caption;
    std::string wildcard;
    std::string name;
    long style;
  };
  // An empty queue and an empty queued path both give an empty array, but the queued one is used
  // up: with "" and "/a.png" the first dialog is cancelled and the second gets the path.
  wxArrayString answer(wxFileDialog& dialog) {
    shown.push_back({s(dialog.GetMessage()), s(dialog.GetWildcard()), s(dialog.GetFilename()), dialog.GetWindowStyle()});
    wxArrayString chosen;
    if (!answers.empty()) {
      if (!answers.front().empty()) chosen.push_back(wxString::FromUTF8(answers.front()));
      answers.erase(answers.begin());
    }
    return chosen;
  }
  std::vector<SShown> shown;
  std::vector<std::string> answers;
};

} // namespace wizardtest
