/*
 * Checks what the embedded cover editor does for a host: it passes menu commands to its wizards,
 * makes wizards through a replaceable maker function, and writes the host's settings into the
 * process-wide application object. The wizards here add themselves to the editor when built and
 * remove themselves when released, so they must be released while their editor lives. They log the
 * commands they are offered into one shared list, which the fixture clears. The maker and the
 * application object outlast a test, so the maker is reset and the changed settings are put back.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "ced/app/CApp.h"
#include "ced/embed/CEmbeddedCoverEditor.h"
#include "ced/embed/IEmbeddedWizard.h"
#include "ced/embed/IParentApplication.h"
#include "ced/skin/CSkinManager.h"
#include "graphics/skin/CSkinManager.h"
#include "support/WxTestSupport.h"
#include "veko/base/CObject.h"

namespace {

// Runs as a static initialiser because googletest takes environments only before RUN_ALL_TESTS
// starts; it also takes over the object and deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new wxtest::GuiWx);

// Who saw which menu command, across all wizards of a test.
std::vector<std::string>& tries() {
  static std::vector<std::string> seen;
  return seen;
}

// A wizard whose editor frame handles one command and notes every command
// it is offered.
class CCommandWizard : public ced::IEmbeddedWizard {
public:
  CCommandWizard(ced::CEmbeddedCoverEditor& editor, std::string name, int handled)
      : editor(editor), name(std::move(name)), handled(handled) {
    frame = new wxFrame(nullptr, wxID_ANY, "wizard");
    // The lambda needs this->name and this->handled: the bare names are the constructor's
    // parameters, which it does not capture.
    frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
      tries().push_back(this->name + ":" + std::to_string(event.GetId()));
      // Skip() reports the event as not handled, so a command other than this wizard's own goes on
      // to the next one.
      if (event.GetId() != this->handled) event.Skip();
    });
    editor.addWizard(this);
  }
  ~CCommandWizard() override {
    // The editor must forget the wizard first, as it holds a bare pointer. Destroy() only queues a
    // frame for deletion at idle time, so the frame may outlive this object briefly.
    editor.removeWizard(this);
    frame->Destroy();
  }
  bool openProject(const veko::String&) override { return false; }
  bool newProject(int32_t) override { return false; }
  bool newProjectAsking() override { return false; }
  bool saveProject(const veko::String&, int32_t) override { return false; }
  void setParentFrame(ced::IParentFrame*) override {}
  void close() override {}
  bool gotoNextPage() override { return false; }
  bool gotoPrevPage() override { return false; }
  bool canGotoNextPage() override { return false; }
  bool isLastPage() override { return false; }
  bool isFirstPage() override { return false; }
  int32_t getCurrentPageIndex() override { return -1; }
  int32_t getTotalPageCount() override { return 0; }
  veko::String getCurrentPageName() override { return veko::String::emptyUTF8(); }
  void showHelp() override {}
  bool askSaveChanges() override { return true; }
  void setBackgroundColor(int32_t, int32_t, int32_t) override {}
  void setToolbarBackgroundColor(int32_t, int32_t, int32_t) override {}
  void setOptions(int32_t) override {}
  void setShowProjectTools(bool) override {}
  // Needs a wizard made with new, and ends its registration through the destructor.
  void release() override { delete this; }
  wxWindow* getWindow() override { return frame; }

private:
  ced::CEmbeddedCoverEditor& editor;
  std::string name;
  int handled;
  wxFrame* frame;
};

class EmbeddedEditor : public ::testing::Test {
protected:
  EmbeddedEditor() { tries().clear(); }
  // The maker is static and a test's maker captures that test's locals by reference, so it must
  // not survive the test.
  ~EmbeddedEditor() override { ced::CEmbeddedCoverEditor::setWizardMaker(nullptr); }
  ced::CEmbeddedCoverEditor editor{nullptr};
};

TEST_F(EmbeddedEditor, CommandsOutsideTheEditorsRangeReachNoWizard) {
  // Handles id 0, which no case sends, so a command that reaches this wizard is logged and still
  // counts as unhandled.
  auto* wizard = new CCommandWizard(editor, "a", 0);
  struct SCase {
    int id;
    bool tried;
  };
  // Both ends count as inside: 5999 and 11999 are offered, their outer neighbours 5998 and 12000
  // are not. The result is false in all five cases, so only the log tells a command nobody took
  // from one that was not offered.
  for (SCase c : {SCase{5998, false}, SCase{12000, false}, SCase{-1, false}, SCase{5999, true}, SCase{11999, true}}) {
    tries().clear();
    EXPECT_FALSE(editor.handleCommand(c.id)) << c.id;
    EXPECT_EQ(tries().size(), c.tried ? 1u : 0u) << c.id;
  }
  wizard->release();
}

TEST_F(EmbeddedEditor, CommandsTryTheWizardsInCreationOrderUntilOneHandlesIt) {
  auto* first = new CCommandWizard(editor, "first", 7000);
  auto* second = new CCommandWizard(editor, "second", 7001);
  auto* third = new CCommandWizard(editor, "third", 7001);
  // The first wizard logs 7001 and skips it, the second handles it, and the third is not asked
  // although it handles the same id.
  EXPECT_TRUE(editor.handleCommand(7001));
  EXPECT_EQ(tries(), (std::vector<std::string>{"first:7001", "second:7001"}));
  tries().clear();
  EXPECT_TRUE(editor.handleCommand(7000));
  EXPECT_EQ(tries(), std::vector<std::string>{"first:7000"});
  // A wizard that goes leaves the others in their order.
  second->release();
  tries().clear();
  EXPECT_TRUE(editor.handleCommand(7001));
  EXPECT_EQ(tries(), (std::vector<std::string>{"first:7001", "third:7001"}));
  ASSERT_EQ(editor.getWizards().size(), 2u);
  EXPECT_EQ(editor.getWizards()[0], first);
  EXPECT_EQ(editor.getWizards()[1], third);
  first->release();
  third->release();
  EXPECT_TRUE(editor.getWizards().empty());
  EXPECT_FALSE(editor.handleCommand(7001)) << "no wizard, nothing handles it";
}

TEST_F(EmbeddedEditor, WizardsAreMadeInEmbeddedModeWithTheHostsServices) {
  struct : ced::IParentApplication {
    void showHelp(const veko::String&) override {}
    bool hasDefaultDrive() override { return false; }
    veko::String getDefaultDrivePath() override { return veko::String::emptyUTF8(); }
    void setProjectFileName(const veko::String&) override {}
    void setModified(bool) override {}
    void showNotice(const veko::String&) override {}
  } host;
  ced::CEmbeddedCoverEditor hosted(&host);
  int seenMode = -1;
  ced::IParentApplication* seenHost = nullptr;
  // Starts as a non-null address, so that the null expected below can come only from the maker's
  // call.
  void* seenSecond = &seenMode;
  ced::CEmbeddedCoverEditor::setWizardMaker([&](ced::CEmbeddedCoverEditor& owner, int32_t mode,
                                                ced::IParentApplication* application, void*, void* second) {
    seenMode = mode;
    seenHost = application;
    seenSecond = second;
    // The wizard adds itself to owner in its constructor; the one-entry list expected below means
    // that createWizard must not leave a second entry for it.
    return new CCommandWizard(owner, "made", 0);
  });
  int source = 0;
  ced::IEmbeddedWizard* wizard = hosted.createWizard(&source);
  ASSERT_TRUE(wizard);
  EXPECT_EQ(seenMode, 1);
  EXPECT_EQ(seenHost, &host);
  EXPECT_EQ(seenSecond, nullptr) << "the one-source form passes no second source";
  EXPECT_EQ(hosted.getWizards(), std::vector<ced::IEmbeddedWizard*>{wizard});
  // Must come before hosted goes out of scope, as the wizard's destructor calls back into it.
  wizard->release();
}

TEST_F(EmbeddedEditor, SettingsLandInTheApplicationObject) {
  veko::P<ced::CApp> app = ced::CApp::getInstance();
  // The application object is the process's: the next cases get it back as
  // it was, with the skin they draw from.
  struct SKept {
    veko::P<ced::CApp> app;
    wxFileName main, themes, skins, graphicSkins;
    int32_t contentType;
    std::map<veko::String, veko::String> values;
    veko::P<veko::IURI> page;
    // Runs also when an ASSERT leaves the test early, so a failure here does not spill its
    // settings into later tests.
    ~SKept() {
      app->setMainFolder(main);
      app->setThemesFolder(themes);
      app->setCoverSkinFolder(skins);
      app->setGraphicsSkinFolder(graphicSkins);
      ced::CSkinManager::setInstanceFolder(skins.GetPath());
      app->setDefaultContentType(contentType);
      app->setThemeDownloadValues(values);
      app->setThemeSelectionPage(page);
    }
  } kept{app,
         app->getMainFolder(),
         app->getThemesFolder(),
         app->getSkinFolder(),
         app->getGraphicsSkinFolder(),
         app->getDefaultContentType(),
         app->getThemeDownloadValues(),
         app->getThemeSelectionPage()};
  EXPECT_EQ(app->getMode(), ced::CApp::ModeEmbedded);
  EXPECT_EQ(app->getDefaultContentType(), 1) << "new content is data unless the host says otherwise";
  editor.setDefaultContentType(0);
  EXPECT_EQ(app->getDefaultContentType(), 0);

  editor.setThemesFolder(veko::String::fromUTF8("/tmp/themes"));
  EXPECT_EQ(app->getThemesFolder().GetPath(), "/tmp/themes");
  // A trailing separator makes no difference for the skin folders: /tmp/cover/ and /tmp/graphic
  // both name directories, unlike the main folder below.
  editor.setSkinFolders(veko::String::fromUTF8("/tmp/cover/"), veko::String::fromUTF8("/tmp/graphic"));
  EXPECT_EQ(app->getSkinFolder().GetPath(), "/tmp/cover");
  EXPECT_EQ(app->getGraphicsSkinFolder().GetPath(), "/tmp/graphic");
  // The main folder is a file name: without its separator the last part is a file.
  editor.setMainFolder(veko::String::fromUTF8("/opt/kettle"));
  EXPECT_EQ(app->getMainFolder().GetPath(), "/opt");
  editor.setMainFolder(veko::String::fromUTF8("/opt/kettle/"));
  EXPECT_EQ(app->getMainFolder().GetPath(), "/opt/kettle");

  std::map<veko::String, veko::String> values{{veko::String::fromUTF8("user"), veko::String::fromUTF8("7")}};
  editor.setThemeDownloadValues(values);
  EXPECT_EQ(app->getThemeDownloadValues(), values);
  editor.setThemeSelectionPage(veko::String::fromUTF8("https://themes.example/select"));
  ASSERT_TRUE(app->getThemeSelectionPage());
  EXPECT_EQ(app->getThemeSelectionPage()->toString().toStdString(), "https://themes.example/select");
}

TEST_F(EmbeddedEditor, TheMessageBoxProviderServesTheGraphicEditorToo) {
  // One object with the graphic editor's hook interface is enough for both editors: it keeps the
  // texts in order of arrival, which shows that both message boxes ended here.
  struct CProvider : veko::CObject, graphics::IMessageBoxHook {
    int showMessageBox(wxWindow*, const wxString& message, const wxString&, long) override {
      asked.push_back(message.utf8_string());
      return wxID_OK;
    }
    std::vector<std::string> asked;
  };
  veko::P<CProvider> provider = veko::makeP<CProvider>();
  editor.setMessageBoxProvider(provider.get());
  EXPECT_EQ(graphics::CSkinManager::getInstance()->showMessageBox(nullptr, "from the graphic editor", "", wxOK),
            wxID_OK);
  EXPECT_EQ(ced::CApp::getInstance()->showMessageBox(nullptr, "from the cover editor", "", wxOK), wxID_OK);
  EXPECT_EQ(provider->asked, (std::vector<std::string>{"from the graphic editor", "from the cover editor"}));
  editor.setMessageBoxProvider(nullptr);
  EXPECT_FALSE(ced::CApp::getInstance()->getMessageBoxProvider());
}

TEST_F(EmbeddedEditor, MessagesAreNeverPreProcessed) {
  int message = 0;
  EXPECT_FALSE(editor.preProcessMessage(&message));
  EXPECT_FALSE(editor.preProcessMessage(nullptr));
}

} // namespace
