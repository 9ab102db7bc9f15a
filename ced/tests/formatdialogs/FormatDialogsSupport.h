#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

#include "ced/app/CApp.h"
#include "ced/format/CDocumentFormat.h"
#include "ced/format/CSheetItemFormat.h"
#include "ced/wizard/core/IWizard.h"
#include "veko/base/CObject.h"

namespace formatdialogs_test {

// Answers message boxes from a queue (then OK or Yes) and keeps what it was asked.
class CMessageBoxes : public veko::CObject, public ced::IMessageBoxProvider {
public:
  int showMessageBox(wxWindow*, const wxString& message, const wxString& caption, long style) override {
    messages.push_back(message.utf8_string());
    captions.push_back(caption.utf8_string());
    styles.push_back(style);
    if (!answers.empty()) {
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return (style & wxYES_NO) ? wxYES : wxOK;
  }
  std::vector<std::string> messages;
  std::vector<std::string> captions;
  std::vector<long> styles;
  std::deque<int> answers;
};

class RecordingWizard : public ced::IWizard {
public:
  void showHelp(const wxString& topic) override { topics.push_back(topic); }
  wxArrayString selectFiles(wxWindow*, const wxString&, const wxString&, const wxString&, bool) override { return {}; }
  std::vector<wxString> topics;
};

// A format of one 210 x 297 sheet with places of the given item types.
inline veko::P<ced::CDocumentFormat> makeFormat(const wxString& id, const wxString& name, std::vector<int> types) {
  veko::P<ced::CDocumentFormat> format = ced::CDocumentFormat::create();
  format->setId(id);
  format->setName(name);
  for (int type : types) format->getSheet(0)->addItem(ced::CSheetItemFormat::NewInstance(type).get());
  return format;
}

inline void click(wxWindow* dialog, const char* name) {
  wxWindow* control = dialog->FindWindow(XRCID(name));
  ASSERT_NE(control, nullptr) << name;
  wxCommandEvent event(wxEVT_BUTTON, control->GetId());
  event.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(event);
}

// The application in millimetres with recorded message boxes, and a host
// frame for the dialog under test.
class DialogTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { wxXmlResource::Get()->InitAllHandlers(); }
  void SetUp() override {
    app = ced::CApp::getInstance();
    app->setMeasurementSystem(0);
    app->setMessageBoxProvider(boxes.get());
    frame = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(900, 600));
    frame->Show();
  }
  void TearDown() override {
    if (dialog) dialog->Destroy();
    frame->Destroy();
    app->setMessageBoxProvider(nullptr);
  }

  veko::P<ced::CApp> app;
  veko::P<CMessageBoxes> boxes = veko::makeP<CMessageBoxes>();
  RecordingWizard wizard;
  wxFrame* frame = nullptr;
  // Destroyed after each test when set.
  wxDialog* dialog = nullptr;
};

// A folder of the test's own, removed with it.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = "/tmp/ced-formatdialogs-XXXXXX";
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

} // namespace formatdialogs_test
