/*
 * Lets tests drive a design page with no menu, dialog or question waiting for a user. SPageHost
 * builds the wizard, frame and page in order, and its command() feeds menu commands straight to
 * the page. CTestPanel overrides the calls that would show something and keeps their arguments in
 * public fields, which a test reads afterwards. CTestWizard does the same for the save question,
 * with a preset answer. The menu helpers flatten a wxMenu into plain vectors, so a whole menu
 * compares with one ==.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "ced/content/CContent.h"
#include "ced/content/CContentItem.h"
#include "ced/design/CEditorPanel.h"
#include "ced/document/CItem.h"
#include "ced/document/CProject.h"
#include "ced/format/CSheetItemFormat.h"
#include "ced/text/Formatting.h"
#include "ced/wizard/core/CWizard.h"
#include "graphics/components/editor/CEditor.h"
#include "graphics/elements/shape/CFreeForm.h"
#include "wizardwidgets/WidgetTestSupport.h"

namespace designtest {

inline std::string s(const wxString& text) { return text.utf8_string(); }

// The wizard core without windows; its close question answers as told.
class CTestWizard : public ced::CWizard {
public:
  CTestWizard() : CWizard(0) {}
  wxWindow* getFrameWindow() override { return nullptr; }
  veko::P<ced::IDisc> getDisc() override { return nullptr; }
  bool askSaveChanges() override {
    // Counted before answering, so a test can tell a refused question from one that was never
    // asked.
    ++asked;
    return answer;
  }
  bool answer = true;
  int asked = 0;
};

// One pop-up entry as the page built it.
struct SEntry {
  int id;
  std::string label;
  bool operator==(const SEntry&) const = default;
};

// Separators become id 0 in place of the wxWidgets separator id. Submenus are not entered: one
// gives a single entry, and its content needs a second call with GetSubMenu().
inline std::vector<SEntry> entriesOf(wxMenu& menu) {
  std::vector<SEntry> entries;
  for (wxMenuItem* item : menu.GetMenuItems())
    entries.push_back({item->IsSeparator() ? 0 : item->GetId(), s(item->GetItemLabel())});
  return entries;
}

inline std::vector<int> idsOf(wxMenu& menu) {
  std::vector<int> ids;
  for (wxMenuItem* item : menu.GetMenuItems()) ids.push_back(item->IsSeparator() ? 0 : item->GetId());
  return ids;
}

// The page with its pop-ups and the mosaic recorded instead of shown.
class CTestPanel : public ced::CEditorPanel {
public:
  using CEditorPanel::CEditorPanel;

  // Shared by both logs below; entries in dialogs carry size 0 because the dialog call has no
  // size.
  struct SMosaic {
    int images, size, brightness, seed;
  };

  std::vector<SEntry> popupEntries;
  wxPoint popupPosition;
  std::vector<SMosaic> mosaics;
  std::vector<SMosaic> dialogs;
  bool dialogAnswer = true;
  // When true, makeMosaic() still records the call but then returns the base class's picture.
  bool realMosaic = false;
  // Replaces the free-form list when not empty.
  std::vector<veko::P<graphics::CFreeForm>> freeForms;
  // A negative value leaves the caller's brightness alone, so 0 can still be used as an answer.
  int dialogBrightness = -1;
  int listActivations = 0;

protected:
  // Copies the entries during the call, since the menu is only borrowed. Each call replaces the
  // last one, while mosaics and dialogs grow.
  void showPopupMenu(wxMenu& menu, const wxPoint& position) override {
    popupEntries = entriesOf(menu);
    popupPosition = position;
  }
  wxBitmap makeMosaic(const std::vector<wxBitmap>& images, int size, int brightness, int seed) override {
    mosaics.push_back({int(images.size()), size, brightness, seed});
    if (realMosaic) return CEditorPanel::makeMosaic(images, size, brightness, seed);
    // A small stand-in picture: the test looks at what was asked for.
    return widgettest::square(32, wxColour(40, 120, 200));
  }
  // An empty freeForms falls back to the real list, so it cannot stand for a page with no free
  // forms.
  std::vector<veko::P<graphics::CFreeForm>> getFreeForms() const override {
    return freeForms.empty() ? CEditorPanel::getFreeForms() : freeForms;
  }
  bool runMosaicDialog(const std::vector<wxBitmap>& images, int& brightness, int& seed) override {
    // Logged before the override below: with 100 passed in and dialogBrightness 40, the log holds
    // 100 and the caller gets 40.
    dialogs.push_back({int(images.size()), 0, brightness, seed});
    // Written even when dialogAnswer is false, so a test can check what the page does with values
    // from a cancelled dialog.
    if (dialogBrightness >= 0) brightness = dialogBrightness;
    return dialogAnswer;
  }
};

inline veko::P<ced::CItem> discItem() {
  auto item = veko::makeP<ced::CItem>();
  veko::P<ced::CSheetItemFormat> format = ced::CSheetItemFormat::NewInstance(5);
  item->setFormat(format.get());
  return item;
}

inline void addContentPictures(ced::CProject& project, int count) {
  veko::P<ced::CContent> content = project.getContent();
  for (int i = 0; i < count; ++i) {
    auto entry = veko::makeP<ced::CContentItem>();
    // The red part tells the pictures apart: 0, 60, 120, 180, 240, then 300 % 255 = 45. It first
    // repeats at i = 17, where 1020 is a multiple of 255.
    const wxBitmap picture = widgettest::square(24, wxColour(60 * i % 255, 90, 200));
    entry->setThumbnail(&picture);
    content->addItem(entry.get());
  }
}

// A shown frame with one design page of a disc item.
struct SPageHost {
  // beforeInitialize runs on the constructed page ahead of setWizard() and initialize(), so fields
  // such as freeForms are in place should either call use them. Without withItem, item stays null
  // and setItem() is not called.
  explicit SPageHost(uint32_t options = ced::CWizard::DefaultOptions, bool withItem = true,
                     const std::function<void(CTestPanel&)>& beforeInitialize = {}) {
    const std::filesystem::path skin = widgettest::startApplication("ced-design") / "skins" / "default";
    // The screen buttons' pictures, as a skin has them.
    for (const char* name : {"TableButton.png", "imagebutton.png", "TextButton.png", "BackgroundButton.png"})
      if (!std::filesystem::exists(skin / name)) widgettest::writePicture(skin / name, 24, 24, wxColour(230, 180, 40));
    wizard.setOptions(options);
    frame = new wxFrame(nullptr, wxID_ANY, "design page", wxDefaultPosition, wxSize(1000, 700));
    page = new CTestPanel(0, &wizard, frame);
    if (beforeInitialize) beforeInitialize(*page);
    page->setWizard(&wizard);
    page->initialize();
    // New elements skip their editing dialogs.
    page->getEditorView()->setQuickInsert(true);
    if (withItem) {
      item = discItem();
      page->setItem(item.get());
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(page, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
  }
  ~SPageHost() { frame->Destroy(); }
  // Not copyable, because two hosts with the same frame would both destroy it.
  SPageHost(const SPageHost&) = delete;
  SPageHost& operator=(const SPageHost&) = delete;

  graphics::components::CEditor* editor() const { return page->getEditorView(); }
  veko::P<graphics::CGraphicContainer> document() const { return editor()->getDocument(); }
  // Runs the handler before returning, so a test can check the result on the next line.
  void command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    page->GetEventHandler()->ProcessEvent(event);
  }

  CTestWizard wizard;
  wxFrame* frame;
  CTestPanel* page;
  veko::P<ced::CItem> item;
};

} // namespace designtest
