#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/paper.h>

#include "ced/app/CApp.h"
#include "ced/format/CDocumentFormat.h"
#include "ced/format/CFormatsManager.h"
#include "ced/formateditor/CFormatEditorSheetPanel.h"
#include "ced/formateditor/CFormatEditorWizard.h"
#include "ced/text/Words.h"
#include "ced/wizard/core/IWizard.h"
#include "veko/base/CObject.h"

namespace formateditor_test {

// Message boxes answered by the test: recorded, then answered from the
// queue (OK or, for questions, Yes when the queue is empty).
class CRecordingMessages : public veko::CObject, public ced::IMessageBoxProvider {
public:
  int showMessageBox(wxWindow*, const wxString& message, const wxString& caption, long style) override {
    messages.push_back(message);
    captions.push_back(caption);
    styles.push_back(style);
    if (whileShown) whileShown();
    if (!answers.empty()) {
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return (style & wxYES_NO) ? wxID_YES : wxID_OK;
  }
  std::vector<wxString> messages;
  std::vector<wxString> captions;
  std::vector<long> styles;
  std::deque<int> answers;
  // Runs while a box is up, to look at the windows behind it.
  std::function<void()> whileShown;
};

class CHelpRecorder : public ced::IWizard {
public:
  void showHelp(const wxString& topic) override { topics.push_back(topic); }
  wxArrayString selectFiles(wxWindow*, const wxString&, const wxString&, const wxString&, bool) override {
    return {};
  }
  std::vector<wxString> topics;
};

inline wxString testUserName() { return "tester"; }

// Control events as a user's change sends them.
template <typename Control>
void send(Control* control, wxEventType type, int value) {
  wxCommandEvent event(type, control->GetId());
  event.SetEventObject(control);
  event.SetInt(value);
  control->GetEventHandler()->ProcessEvent(event);
}

// The position of the paper in the sheet page's list.
inline int paperEntry(ced::CFormatEditorSheetPanel* page, int paperId) {
  wxComboBox* list = page->getPaperList();
  for (unsigned i = 0; i < list->GetCount(); ++i)
    if (static_cast<ced::CFormatEditorSheetPanel::CPaperClientData*>(list->GetClientObject(i))->paperId == paperId)
      return static_cast<int>(i);
  return wxNOT_FOUND;
}

inline void click(wxButton* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

// A format of sheets, each with items of the given kinds placed one below
// the other.
inline veko::P<ced::CDocumentFormat> formatWith(std::vector<std::vector<int>> sheets, const wxString& name = "Labels") {
  auto format = ced::CDocumentFormat::create();
  format->setName(name);
  format->setSheetCount(static_cast<int>(sheets.size()));
  for (size_t s = 0; s < sheets.size(); ++s) {
    auto sheet = format->getSheet(static_cast<int>(s));
    sheet->setPaperId(0);
    sheet->setWidth(210);
    sheet->setHeight(297);
    double top = 10;
    for (int kind : sheets[s]) {
      auto item = sheet->addItem(ced::CSheetItemFormat::NewInstance(kind).get());
      item->setLeftDistance(10);
      item->setTopDistance(top);
      top += item->getHeight() + 5;
    }
  }
  return format;
}

// The editor's environment: recorded message boxes and help, a manager of
// its own that writes into a temporary folder.
class FormatEditor : public ::testing::Test {
protected:
  void SetUp() override {
    messages = veko::makeP<CRecordingMessages>();
    ced::CApp::getInstance()->setMessageBoxProvider(messages.get());
    ced::CApp::getInstance()->setMeasurementSystem(0);
    ced::CFormatsManager::setUserNameSource(&testUserName);
    folder = std::filesystem::temp_directory_path() /
             ("ced-formateditor-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    manager = ced::CFormatsManager::create();
    manager->setUserFile(wxFileName(wxString::FromUTF8((folder / "formats.xml").string())));
  }
  void TearDown() override {
    ced::CApp::getInstance()->setMessageBoxProvider(nullptr);
    ced::CApp::getInstance()->setMeasurementSystem(0);
    ced::CFormatsManager::setUserNameSource(nullptr);
    std::filesystem::remove_all(folder);
  }

  // The action runs inside the modal loop of the first format editor that
  // shows itself; a dialog still open afterwards is quit.
  static void whenModal(std::function<void(ced::CFormatEditorWizard*)> action,
                        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() +
                                                                         std::chrono::seconds(60)) {
    wxTheApp->CallAfter([action, deadline] {
      for (wxWindow* window : wxTopLevelWindows) {
        auto* wizard = dynamic_cast<ced::CFormatEditorWizard*>(window);
        if (wizard && wizard->IsModal()) {
          action(wizard);
          if (wizard->IsModal()) wizard->EndModal(wxID_CANCEL);
          return;
        }
      }
      if (std::chrono::steady_clock::now() < deadline) whenModal(action, deadline);
    });
  }

  // Runs the editor on the format with the action in its modal loop; the
  // run's answer.
  bool drive(ced::CDocumentFormat* format, bool isNew, std::function<void(ced::CFormatEditorWizard*)> action,
             int target = ced::TargetBooklet) {
    auto* wizard = new ced::CFormatEditorWizard(&help, target, manager.get());
    whenModal(std::move(action));
    const bool result = wizard->run(isNew, format);
    wizard->Destroy();
    wxTheApp->Yield(true);
    return result;
  }

  static void next(ced::CFormatEditorWizard* wizard) { click(wizard->getNextButton()); }
  static void back(ced::CFormatEditorWizard* wizard) { click(wizard->getBackButton()); }

  veko::P<CRecordingMessages> messages;
  CHelpRecorder help;
  veko::P<ced::CFormatsManager> manager;
  std::filesystem::path folder;
  static inline int counter = 0;
};

} // namespace formateditor_test
